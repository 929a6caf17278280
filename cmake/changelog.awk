# CHANGELOG.md as a Debian changelog, the form Debian's tools read in
# usr/share/doc/PACKAGE/changelog.gz: an entry per release ("## 3.1.0
# (unreleased)" or "## 3.1.0 (2026-12-30)"), its introduction and its
# sections' items as items and sub-items, rewrapped to fit 80 columns.
#   awk -v package=zarvo -v maintainer="Name <address>" -f cmake/changelog.awk CHANGELOG.md
# An entry without a date of its own takes SOURCE_DATE_EPOCH's, or today's.

function flush() {
  if (text != "") wrap(text, lead, rest)
  text = ""
}

function wrap(words, first, others,    count, word, i, line) {
  count = split(words, word, " ")
  line = first
  for (i = 1; i <= count; i++) {
    if (line != first && line != others && length(line) + 1 + length(word[i]) > 78) {
      print line
      line = others
    }
    line = (line == first || line == others) ? line word[i] : line " " word[i]
  }
  print line
}

function rfc2822(day,    command, out) {
  if (day != "") command = "date -u -R -d " day
  else if (ENVIRON["SOURCE_DATE_EPOCH"] != "") command = "date -u -R -d @" ENVIRON["SOURCE_DATE_EPOCH"]
  else command = "date -u -R"
  command | getline out
  close(command)
  return out
}

function close_entry() {
  flush()
  if (version == "") return
  print ""
  print " -- " maintainer "  " when
}

/^## / {
  close_entry()
  if (version != "") print ""
  version = $2
  day = ""
  if (match($0, /\([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\)/)) day = substr($0, RSTART + 1, 10)
  distribution = day == "" ? "UNRELEASED" : "unstable"
  when = rfc2822(day)
  print package " (" version ") " distribution "; urgency=medium"
  print ""
  next
}
version == "" { next }
/^### / {
  flush()
  sub(/^### */, "")
  print "  * " $0 ":"
  next
}
/^[-*] / {
  flush()
  sub(/^[-*] */, "")
  text = $0
  lead = "    - "
  rest = "      "
  next
}
/^[ \t]*$/ { flush(); next }
{
  sub(/^[ \t]+/, "")
  if (text == "") {
    text = $0
    lead = "  * "
    rest = "    "
  } else {
    text = text " " $0
  }
}
END { close_entry() }
