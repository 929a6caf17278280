// Zarvo for Synchronet 3.2x: the entry callers choose. It runs a native
// Zarvo entry and settles the caller's minutes on his session itself, since
// from a door's drop files Synchronet takes minutes back only into the
// caller's minute bank, never below nothing, and most callers have none.
//
//   Command Line   ?/usr/share/zarvo/hosts/synchronet/zarvo.js [CP437 [UTF-8]]
//
// CP437 is the internal code of the native entry for callers on CP437
// terminals (ZARVO437 unless named), UTF-8 that of the entry with --utf8 for
// UTF-8 terminals (ZARVOUTF unless named; an empty one means the CP437 entry
// serves every caller). Both entries have DOOR.SYS (52 lines) placed in the
// node directory and Modify User Data off (hosts/synchronet/install-xtrn.ini).
//
// Before the door it leaves an empty ZVSTAKE.DAT where the drop file goes:
// the door, finding it, lets the caller stake his time left and writes the
// visit's net minutes into it. After the door, even when the caller hung up:
//  - a win of W minutes is W minutes more extra time today;
//  - a loss of L minutes, never more than the time left, comes off the extra
//    time today first and the rest off this call and the day alike: the
//    session's start time (this call's time left counts from it) and logon
//    time (the day's time on is counted from it at log-off) move back by it.
// The minute bank is left alone: at log-off Synchronet charges it, as always,
// for the time this call used beyond what the call and the day allow.
(function () {
  "use strict";

  var STAKE_FILE = "ZVSTAKE.DAT";
  var LOG_ERROR = 3;
  var LOG_NOTICE = 5;
  var LOG_INFO = 6;
  var UTF8_TERMINAL = 1 << 29;  // USER_UTF8 of sbbsdefs.js
  var XTRN_STARTUPDIR = 1 << 6;
  var XTRN_TEMP_DIR = 1 << 24;
  var MOST_EXTRA_TIME = 65535;  // the user record keeps it in 16 bits

  function withSlash(directory) {
    return /[\/\\]$/.test(directory) ? directory : directory + "/";
  }

  // The native entry for this caller's terminal.
  function nativeCode(args) {
    var cp437 = args.length > 0 && args[0] !== "" ? args[0] : "ZARVO437";
    var utf8 = args.length > 1 ? args[1] : "ZARVOUTF";
    var utf8Terminal = typeof console.term_supports === "function" &&
                       console.term_supports(UTF8_TERMINAL);
    if (utf8 !== "" && utf8Terminal) return utf8;
    return cp437;
  }

  // The entry's configuration, when this caller may see it in xtrn_area.
  function programOf(code) {
    var programs = typeof xtrn_area === "object" && xtrn_area.prog ? xtrn_area.prog : {};
    return programs[code] || programs[code.toLowerCase()] || programs[code.toUpperCase()] || null;
  }

  // Where Synchronet writes the entry's drop file.
  function dropDirectory(program) {
    if (program !== null && program.settings & XTRN_STARTUPDIR) return withSlash(program.startup_dir);
    if (program !== null && program.settings & XTRN_TEMP_DIR) return withSlash(system.temp_dir);
    return withSlash(system.node_dir);
  }

  function makeEmpty(path) {
    var file = new File(path);
    if (!file.open("w")) return false;
    file.close();
    return true;
  }

  // The net minutes the door wrote, or null when it wrote none.
  function netMinutes(path) {
    if (!file_exists(path)) return null;
    var file = new File(path);
    if (!file.open("r")) return null;
    var line = file.readln();
    file.close();
    if (line === null || line === undefined) return null;
    line = String(line).replace(/^\s+|\s+$/g, "");
    if (!/^[+-]?[0-9]{1,6}$/.test(line)) return null;
    return parseInt(line, 10);
  }

  function timeLeftSeconds() {
    var seconds = typeof bbs.time_left === "number" ? bbs.time_left : bbs.get_time_left();
    return Math.max(0, seconds);
  }

  function settle(net) {
    var extra = user.security.extra_time;
    if (net > 0) {
      var added = Math.min(net, MOST_EXTRA_TIME - extra);
      user.security.extra_time = extra + added;
      log(LOG_INFO, "Zarvo: won " + net + " minutes, " + added + " minutes of extra time today");
      return;
    }
    var wanted = -net * 60;
    var taken = Math.min(wanted, timeLeftSeconds());
    var fromExtra = Math.min(extra, Math.floor(taken / 60));
    var fromSession = taken - fromExtra * 60;
    user.security.extra_time = extra - fromExtra;
    bbs.start_time = bbs.start_time - fromSession;
    bbs.logon_time = bbs.logon_time - fromSession;
    log(LOG_INFO, "Zarvo: lost " + -net + " minutes, " + fromExtra + " of the extra time today and " +
                  fromSession + " seconds of this call and the day" +
                  (taken < wanted ? " (all the time left)" : ""));
  }

  // A hang-up in the door ends no more than the door: the result still counts.
  js.auto_terminate = false;
  var code = nativeCode(argv);
  var stake = dropDirectory(programOf(code)) + STAKE_FILE;
  if (file_exists(stake)) file_remove(stake);
  if (!makeEmpty(stake)) {
    log(LOG_ERROR, "Zarvo: cannot create " + stake + "; the door is not run");
    console.print("Zarvo cannot be started on this node just now.\r\n");
    return;
  }
  var ran = bbs.exec_xtrn(code);
  var net = netMinutes(stake);
  file_remove(stake);
  if (!ran) {
    log(LOG_NOTICE, "Zarvo: " + code + " was not run");
  } else if (net === null) {
    log(LOG_NOTICE, "Zarvo: " + code + " wrote no result into " + stake);
  } else if (net !== 0) {
    settle(net);
  }
})();
