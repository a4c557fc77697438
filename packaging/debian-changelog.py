#!/usr/bin/env python3
"""debian-changelog.py CHANGES VERSION MAINTAINER OUT: writes OUT, the package's changelog made from the
project's change log CHANGES, as the Debian changelog of a native package: one entry for VERSION, dated by
the newest section, with one item per section ("## YYYY-MM-DD (title)") and the section's bullets under it,
wrapped to 78 columns. The title and the text above the first section are left out. A section heading
without a date is an error naming its line (exit 1)."""

import datetime
import re
import sys
import textwrap

WIDTH = 78
HEADING = re.compile(r"^## (\d{4}-\d{2}-\d{2})(?: \((.*)\))?\s*$")


def read_sections(path):
    """[(date, title, [bullet text])], in the file's order."""
    sections = []
    with open(path, encoding="utf-8") as changes:
        for number, line in enumerate(changes, start=1):
            line = line.rstrip()
            if line.startswith("## "):
                match = HEADING.match(line)
                try:
                    date = datetime.date.fromisoformat(match.group(1) if match else "")
                except ValueError:
                    raise ValueError(f"{path}:{number}: a section heading starts with its date (## YYYY-MM-DD)") from None
                sections.append((date, match.group(2) or "", []))
            elif not sections or not line.strip():
                continue
            elif line.startswith("- ") or not line.startswith(" ") or not sections[-1][2]:
                sections[-1][2].append(line.removeprefix("- ").strip())
            else:
                sections[-1][2][-1] += " " + line.strip()
    if not sections:
        raise ValueError(f"{path}: no dated section (## YYYY-MM-DD)")
    return sections


def wrap(text, first, rest):
    return textwrap.fill(text, WIDTH, initial_indent=first, subsequent_indent=rest, break_long_words=False,
                         break_on_hyphens=False)


def changelog(sections, version, maintainer):
    lines = [f"millstone ({version}) unstable; urgency=medium", ""]
    for date, title, bullets in sections:
        lines.append(wrap(f"{date.isoformat()}: {title}" if title else date.isoformat(), "  * ", "    "))
        lines.extend(wrap(bullet, "    - ", "      ") for bullet in bullets)
    newest = max(date for date, _, _ in sections)
    stamp = datetime.datetime.combine(newest, datetime.time(), datetime.timezone.utc)
    lines += ["", f" -- {maintainer}  {stamp.strftime('%a, %d %b %Y %H:%M:%S %z')}"]
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) != 5:
        print(__doc__.splitlines()[0], file=sys.stderr)
        return 2
    try:
        sections = read_sections(argv[1])
    except (OSError, ValueError) as error:
        print(f"debian-changelog: {error}", file=sys.stderr)
        return 1
    with open(argv[4], "w", encoding="utf-8") as out:
        out.write(changelog(sections, argv[2], argv[3]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
