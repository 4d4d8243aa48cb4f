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
    """Translations by (context, source) and by source alone: the same Russian word may be
    translated differently in two windows ("Создать" is "Create" for a key and "Generate"
    for a password), so a text's own context wins over another window's choice."""
    in_context, anywhere = {}, {}
    for path in paths:
        for context in ET.parse(path).getroot().iter("context"):
            name = context.findtext("name")
            for message in context.iter("message"):
                source = message.findtext("source")
                translation = message.find("translation")
                if source is None or translation is None:
                    continue
                if translation.get("type") in ("unfinished", "obsolete", "vanished") or not translation.text:
                    continue
                in_context.setdefault((name, source), translation.text)
                anywhere.setdefault(source, translation.text)
    return in_context, anywhere


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    target = argv[1]
    in_context, anywhere = known_translations([target] + argv[2:])
    tree = ET.parse(target)
    filled = 0
    for context in tree.getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is None or translation.get("type") != "unfinished":
                continue
            source = message.findtext("source")
            text = in_context.get((name, source), anywhere.get(source))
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
