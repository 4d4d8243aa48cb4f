#!/usr/bin/env python3
"""Fills untranslated entries of a .ts file from translations of the same source text found
under any context, in the file itself or in an older copy: moving a window into a Designer
form or a class into another namespace changes the context lupdate files its texts under,
and the work already translated should follow the text, not be lost with the old context.

usage: carry-translations.py TS_FILE [OLDER_TS_FILE ...]
"""
import sys
import xml.etree.ElementTree as ET


def known_translations(paths):
    known = {}
    for path in paths:
        for message in ET.parse(path).getroot().iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            if source is None or translation is None:
                continue
            if translation.get("type") in ("unfinished", "obsolete", "vanished") or not translation.text:
                continue
            known.setdefault(source, translation.text)
    return known


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    target = argv[1]
    known = known_translations([target] + argv[2:])
    tree = ET.parse(target)
    filled = 0
    for message in tree.getroot().iter("message"):
        translation = message.find("translation")
        if translation is None or translation.get("type") != "unfinished":
            continue
        text = known.get(message.findtext("source"))
        if text is not None:
            translation.text = text
            del translation.attrib["type"]
            filled += 1
    with open(target, "wb") as out:
        out.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(out, encoding="utf-8", xml_declaration=False)
        out.write(b"\n")
    left = sum(1 for t in tree.getroot().iter("translation") if t.get("type") == "unfinished")
    print(f"{target}: {filled} carried over, {left} still untranslated")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
