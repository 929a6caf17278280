#!/usr/bin/env python3
"""Each host's set-up files in hosts/, parsed as their formats (Python's
configparser for ini, Debian's node-json5 under nodejs for ENiGMA's hjson),
hold the settings that make Zarvo work there; each host has its page in
docs/hosts/ with its steps.
    host_files_test.py SOURCE_DIRECTORY
Exits 77 (skipped) when nodejs or its json5 is missing."""

import configparser
import json
import pathlib
import shutil
import subprocess
import sys

top = pathlib.Path(sys.argv[1])
hosts = top / "hosts"
failures = []
checks = 0


def check(what, ok):
    global checks
    checks += 1
    if not ok:
        failures.append(what)


def ini(path, root_keys=False):
    # Synchronet's install-xtrn.ini starts with keys before any section.
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str
    text = path.read_text()
    parser.read_string(("[root]\n" if root_keys else "") + text, source=str(path))
    return parser


def flags(value):
    return {word.strip() for word in value.split("|")}


def hjson(path):
    node = shutil.which("nodejs") or shutil.which("node")
    if node is None:
        print("skipped: nodejs is not installed (Debian's nodejs and node-json5)")
        sys.exit(77)
    script = ("let json5; try { json5 = require('json5'); } catch (e) {"
              " json5 = require('/usr/share/nodejs/json5'); }"
              " process.stdout.write(JSON.stringify(json5.parse("
              "require('fs').readFileSync(process.argv[1], 'utf8'))));")
    run = subprocess.run([node, "-e", script, str(path)], capture_output=True, text=True)
    if run.returncode != 0 and "Cannot find module" in run.stderr:
        print("skipped: the json5 module of nodejs is not installed (Debian's node-json5)")
        sys.exit(77)
    if run.returncode != 0:
        failures.append(f"{path} does not parse: {run.stderr.strip()}")
        return {}
    return json.loads(run.stdout)


def script(path, door_command):
    lines = path.read_text().splitlines()
    check(f"{path} is a shell script", lines[:1] == ["#!/bin/sh"])
    check(f"{path} runs in the door directory", "cd /opt/bbs/doors/zarvo || exit 1" in lines)
    check(f"{path} runs {door_command}", door_command in lines)
    check(f"{path} is executable", path.stat().st_mode & 0o100 != 0)
    check(f"{path} is good shell", subprocess.run(["sh", "-n", str(path)]).returncode == 0)


# Synchronet: the launcher and the two native entries it runs.
synchronet = ini(hosts / "synchronet" / "install-xtrn.ini", root_keys=True)
launcher = synchronet["prog:ZARVO"]
check("the launcher is a JavaScript module of the installed file",
      launcher["cmd"] == "?/usr/share/zarvo/hosts/synchronet/zarvo.js ZARVO437 ZARVOUTF")
check("the launcher takes many callers", flags(launcher["settings"]) == {"XTRN_MULTIUSER"})
check("the launcher has no drop file", launcher["type"] == "0")
check("the launcher modifies no user data", "XTRN_MODUSERDAT" not in launcher["settings"])
javascript = (hosts / "synchronet" / "zarvo.js").read_text()
for code, utf8 in (("ZARVO437", False), ("ZARVOUTF", True)):
    entry = synchronet[f"prog:{code}"]
    settings = flags(entry["settings"])
    check(f"{code} is the launcher's own default", f'"{code}"' in javascript)
    check(f"{code} is hidden from the callers' menus", entry["ars"] == "SYSOP")
    check(f"{code} has DOOR.SYS (52 lines)", entry["type"] == "3")
    check(f"{code} is for Multiple Concurrent Users", "XTRN_MULTIUSER" in settings)
    check(f"{code} is native on standard I/O", {"XTRN_NATIVE", "XTRN_IO_INTS"} <= settings)
    check(f"{code} does not modify user data", "XTRN_MODUSERDAT" not in settings)
    check(f"{code} has the drop file in the node directory",
          not settings & {"XTRN_STARTUPDIR", "XTRN_TEMP_DIR"} and entry["cmd"].endswith(" %n"))
    check(f"{code} translates the character set only for CP437", ("XTRN_BIN" in settings) == utf8)
    check(f"{code} sends UTF-8 only for UTF-8", ("--utf8" in entry["cmd"].split()) == utf8)
    check(f"{code} starts in the door directory", entry["startup_dir"] == "/opt/bbs/doors/zarvo")

# ENiGMA½: one entry per encoding, at most two callers together.
enigma = hjson(hosts / "enigma" / "zarvo.hjson")
configs = {entry["config"]["encoding"]: entry for entry in enigma.values()}
check("ENiGMA has a CP437 and a UTF-8 entry", set(configs) == {"cp437", "utf8"})
for encoding, entry in configs.items():
    config = entry["config"]
    check(f"ENiGMA {encoding} is a door", entry["module"] == "abracadabra")
    check(f"ENiGMA {encoding} has nodeMax 2 under one name",
          config["nodeMax"] == 2 and config["name"] == "Zarvo")
    check(f"ENiGMA {encoding} hands over DOOR32.SYS on standard I/O",
          config["dropFileType"] == "DOOR32" and config["io"] == "stdio")
    check(f"ENiGMA {encoding} runs in the door directory", config["cwd"] == "/opt/bbs/doors/zarvo")
    check(f"ENiGMA {encoding} args",
          config["args"] == (["--utf8"] if encoding == "utf8" else []) + ["{dropFileDir}"])

# WWIV: DOOR32 (Socket), and STDIO that works.
wwiv = ini(hosts / "wwiv" / "chains.ini")
for mode, option in (("DOOR32 (Socket)", "--remote"), ("STDIO", "--stdio")):
    chain = wwiv[mode]
    check(f"WWIV {mode} exec mode", chain["Exec Mode"] == mode)
    check(f"WWIV {mode} command",
          chain["Filename"] == f"/opt/bbs/doors/zarvo/zarvo.sh {option} %Idoor32.sys")
    check(f"WWIV {mode} is multi user and pauses after",
          chain["Multi user"] == "Yes" and chain["Pause after"] == "Yes")
check("WWIV's recommended chain comes first", wwiv.sections()[0] == "DOOR32 (Socket)")
script(hosts / "wwiv" / "zarvo.sh", 'exec /usr/games/zarvo "$@"')

# Mystic: a DOOR32 menu command.
mystic = ini(hosts / "mystic" / "menu-command.ini")["Zarvo"]
check("Mystic D3 command", mystic["Command"] == "D3")
check("Mystic data", mystic["Data"] == "/opt/bbs/doors/zarvo/zarvo.sh %P")
script(hosts / "mystic" / "zarvo.sh", 'exec /usr/games/zarvo "$@"')

# A RemoteAccess-style host: the pair of drop files and EXITINFO.BBS back.
dos = ini(hosts / "dos" / "door.ini")
check("the RemoteAccess pair", dos["Host"]["Drop Files"] == "DORINFO1.DEF EXITINFO.BBS")
check("the RemoteAccess minutes back", dos["Host"]["Minutes Back"] == "EXITINFO.BBS")
check("the RemoteAccess BBS type", dos["ZARVO.CFG"]["BBS Type"] in ("R", "Q", "S"))
script(hosts / "dos" / "zarvo.sh", 'exec /usr/games/zarvo "$1"')

# Every host's page, with its steps and what the stake means there.
for folder in sorted(path for path in hosts.iterdir() if path.is_dir()):
    page = top / "docs" / "hosts" / f"{folder.name}.md"
    check(f"{page} exists", page.is_file())
    if not page.is_file():
        continue
    text = page.read_text()
    for heading in ("## Steps", "## Every setting and why", "## The stake", "## Known host faults"):
        check(f"{page} has {heading}", f"\n{heading}\n" in text)
    check(f"{page} numbers its steps", "\n1. " in text)
    for name in (path.name for path in folder.iterdir()):
        check(f"{page} names {name}", name in text)

for failure in failures:
    print("FAIL", failure)
print(f"{checks - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
