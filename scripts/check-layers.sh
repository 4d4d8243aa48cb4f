#!/usr/bin/env bash
# Keeps the layers honest: Qt Widgets only in windows (ui/), the shell and the GUI layer
# (platform/gui), and no file below the shell includes a shell header.
set -euo pipefail
cd "$(dirname "$0")/.."

widgets_dir=${QT_WIDGETS_INCLUDE_DIR:-}
if [ -z "$widgets_dir" ]; then
  for d in /usr/include/x86_64-linux-gnu/qt6/QtWidgets /usr/include/aarch64-linux-gnu/qt6/QtWidgets \
           /usr/include/qt6/QtWidgets; do
    [ -d "$d" ] && widgets_dir=$d && break
  done
fi
if [ -z "$widgets_dir" ]; then
  echo "check-layers: cannot find the QtWidgets headers (set QT_WIDGETS_INCLUDE_DIR)" >&2
  exit 2
fi

# bench/gui/ holds programs that time whole windows, above the shell like its main.cpp.
allowed_widgets='^(src/(shell/|platform/gui/|(operations|tools)/[^/]+/ui/)|bench/gui/)'
failures=0
while IFS= read -r file; do
  # <QWidget>, <QtWidgets/QWidget>, <QtWidgets>: a name the QtWidgets module provides.
  while IFS= read -r header; do
    name=${header#QtWidgets/}
    if [ "$header" = QtWidgets ] || [ -e "$widgets_dir/$name" ]; then
      if ! [[ $file =~ $allowed_widgets ]]; then
        echo "$file: includes <$header> (Qt Widgets belong in ui/, shell/ or platform/gui/)"
        failures=$((failures + 1))
      fi
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\(Q[A-Za-z/]*\)>.*/\1/p' "$file")
  if [[ $file != src/shell/* && $file != bench/gui/* ]] && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"shell/' "$file"; then
    echo "$file: includes a shell header from below the shell"
    failures=$((failures + 1))
  fi
done < <(git ls-files -co --exclude-standard -- 'src/*.h' 'src/*.cpp' 'bench/*.h' 'bench/*.cpp' \
           'fuzz/*.cpp' | sort -u)

if ((failures)); then
  echo "check-layers: $failures include(s) cross a layer" >&2
  exit 1
fi
echo "check-layers: every include keeps to its layer"
