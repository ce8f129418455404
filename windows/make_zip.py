#!/usr/bin/env python3
"""Makes quorix.zip, what a Windows user downloads besides the installer, and its texts.

Usage:
  make_zip.py epoch CHANGELOG
      prints the time of the newest entry of debian/changelog (seconds since 1970), the time that
      the download's files carry, so that the same sources give the same zip;
  make_zip.py text OUT.txt TEXT
      writes the text file TEXT (LICENSE, windows/THIRD-PARTY.txt) as OUT.txt for Notepad, the
      form that both the zip and the installer carry;
  make_zip.py zip OUT.zip EPOCH README.md LICENSE.txt THIRD-PARTY.txt quorix.scr
      writes OUT.zip with quorix.scr, README.txt (the README's Windows section), and the licence
      and the third-party notices as the text command made them.

The texts are made for Notepad: UTF-8 with a byte-order mark and Windows line breaks. The entries
come in a fixed order, each with the same time and the attributes of a file made on Windows.
"""

import datetime
import email.utils
import re
import sys
import zipfile


def release_epoch(changelog):
    with open(changelog, encoding="utf-8") as text:
        for line in text:
            # " -- Name <address>  Thu, 31 Dec 2026 12:00:00 +0000", the entry's last line
            match = re.match(r"^ -- .*>  (.+)$", line.rstrip("\n"))
            if match:
                return int(email.utils.parsedate_to_datetime(match.group(1)).timestamp())
    raise SystemExit(f"{changelog}: no entry with a date")


def windows_section(readme):
    """The README from its "## Windows" heading up to the next heading of that level."""
    with open(readme, encoding="utf-8") as text:
        lines = text.read().split("\n")
    try:
        start = lines.index("## Windows")
    except ValueError:
        raise SystemExit(f'{readme}: no "## Windows" section')
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("## ")), len(lines))
    section = lines[start:end]
    while section and not section[-1].strip():
        section.pop()
    return "\n".join(section) + "\n"


def notepad_text(text):
    return b"\xef\xbb\xbf" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def entry(name, epoch):
    when = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
    info = zipfile.ZipInfo(name, date_time=when.timetuple()[:6])
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 0  # MS-DOS: the attributes below are Windows' own
    info.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE, as Explorer's own zips have
    return info


def make_text(out, source):
    with open(source, encoding="utf-8") as text:
        content = text.read()
    with open(out, "wb") as made:
        made.write(notepad_text(content))


def make_zip(out, epoch, readme, licence, notices, scr):
    """The licence and the notices go in byte for byte as made by the text command, the same
    files that the installer carries."""
    with open(scr, "rb") as program:
        program_bytes = program.read()
    with open(licence, "rb") as text:
        licence_bytes = text.read()
    with open(notices, "rb") as text:
        notices_bytes = text.read()
    with zipfile.ZipFile(out, "w") as archive:
        archive.writestr(entry("quorix.scr", epoch), program_bytes, compresslevel=9)
        archive.writestr(entry("README.txt", epoch), notepad_text(windows_section(readme)),
                         compresslevel=9)
        archive.writestr(entry("LICENSE.txt", epoch), licence_bytes, compresslevel=9)
        archive.writestr(entry("THIRD-PARTY.txt", epoch), notices_bytes, compresslevel=9)


def main(argv):
    if len(argv) == 3 and argv[1] == "epoch":
        print(release_epoch(argv[2]))
    elif len(argv) == 4 and argv[1] == "text":
        make_text(argv[2], argv[3])
    elif len(argv) == 8 and argv[1] == "zip":
        make_zip(argv[2], int(argv[3]), argv[4], argv[5], argv[6], argv[7])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
