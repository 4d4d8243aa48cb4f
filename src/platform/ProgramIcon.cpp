// The program's icon as SVG text, drawn to the proportions of the in-program icon.
#include "platform/ProgramIcon.h"

namespace vorn::platform {

// The view points at a string literal, so it stays valid for the whole run; the drawing is a 64 by
// 64 gradient tile with a white shackle, a white lock body and a blue "V" on it.
std::string_view ProgramIconSvg() {
    return R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <defs>
    <linearGradient id="shade" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#2F7BE0"/>
      <stop offset="1" stop-color="#1B5298"/>
    </linearGradient>
  </defs>
  <rect x="0.5" y="0.5" width="63" height="63" rx="12.8" fill="url(#shade)" stroke="#153F75"/>
  <path d="M22.6 35.5 V21.3 a9.4 9.4 0 0 1 18.8 0 V35.5" fill="none" stroke="#FFFFFF"
        stroke-width="5.2"/>
  <rect x="16.9" y="29.6" width="30.2" height="25.2" rx="3.3" fill="#FFFFFF"/>
  <text x="32" y="50" font-family="DejaVu Sans, sans-serif" font-weight="bold"
        font-size="19" text-anchor="middle" fill="#18497F">V</text>
</svg>
)svg";
}

}  // namespace vorn::platform
