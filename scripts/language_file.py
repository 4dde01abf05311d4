#!/usr/bin/env python3
"""Write and read the interface language files (OADATA/Language-*.txt).

A language file holds one "Key=Text" line per text key, in the order of
uitext/TextKeys.def, encoded in Windows-1252 with CRLF line ends; lines that
hold "'###" are comments.

  language_file.py encode SOURCE.txt OUTPUT.txt [--title TITLE]
      SOURCE is UTF-8 "Key=Text" lines (any order, comments allowed). Every key of
      TextKeys.def must occur exactly once and no other key may occur; the output
      lists the keys in TextKeys.def order.
  language_file.py decode LANGUAGE.txt
      Prints the file as UTF-8 "Key=Text" lines.
  language_file.py check LANGUAGE.txt
      Checks encoding, line ends and key coverage of a shipped file.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEF = os.path.join(ROOT, "uitext", "TextKeys.def")


def catalogue_keys():
    keys = []
    for line in open(DEF, encoding="ascii"):
        m = re.match(r"\s*ORVA_TEXT_KEY\((\w+)\)", line)
        if m:
            keys.append(m.group(1))
    return keys


def parse_lines(lines):
    """(key, text) pairs of the setting lines, by the loader's rules."""
    out = []
    for line in lines:
        if "'###" in line or "=" not in line:
            continue
        key, text = line.split("=", 1)
        out.append((key.strip(" \t\r\n\x00\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c"), text))
    return out


def check_pairs(pairs, where):
    keys = catalogue_keys()
    known = {k.lower(): k for k in keys}
    seen = {}
    errors = []
    for key, _ in pairs:
        lk = key.lower()
        if lk not in known:
            errors.append(f"{where}: unknown key {key}")
        elif lk in seen:
            errors.append(f"{where}: key {key} occurs twice")
        seen[lk] = True
    for k in keys:
        if k.lower() not in seen:
            errors.append(f"{where}: key {k} is missing")
    return errors


def encode(src, dst, title):
    lines = open(src, encoding="utf-8").read().splitlines()
    pairs = parse_lines(lines)
    errors = check_pairs(pairs, src)
    if errors:
        sys.exit("\n".join(errors))
    texts = {k.lower(): t for k, t in pairs}
    out = []
    if title:
        out.append("'### " + title)
    for k in catalogue_keys():
        t = texts[k.lower()]
        if "\n" in t or "\r" in t:
            sys.exit(f"{src}: text of {k} holds a line break")
        out.append(f"{k}={t}")
    data = ("\r\n".join(out) + "\r\n").encode("cp1252")  # raises on a character cp1252 lacks
    with open(dst, "wb") as f:
        f.write(data)


def decode(path):
    data = open(path, "rb").read()
    sys.stdout.write(data.decode("cp1252").replace("\r\n", "\n"))


def check(path):
    data = open(path, "rb").read()
    errors = []
    if data.startswith(b"\xef\xbb\xbf"):
        errors.append("starts with a UTF-8 byte-order mark")
    text = data.decode("cp1252")
    if re.search(r"(?<!\r)\n|\r(?!\n)", text):
        errors.append("has a line end other than CRLF")
    if not text.endswith("\r\n"):
        errors.append("does not end with CRLF")
    errors += check_pairs(parse_lines(text.split("\r\n")), path)
    if errors:
        sys.exit("\n".join(f"{path}: {e}" if not e.startswith(path) else e for e in errors))
    print(f"{path}: ok, {len(catalogue_keys())} keys")


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "encode":
        title = sys.argv[5] if len(sys.argv) >= 6 and sys.argv[4] == "--title" else None
        encode(sys.argv[2], sys.argv[3], title)
    elif len(sys.argv) == 3 and sys.argv[1] == "decode":
        decode(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "check":
        check(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
