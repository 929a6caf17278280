// The Synchronet launcher (hosts/synchronet/zarvo.js) under nodejs, with
// small stand-ins for the objects Synchronet gives a JavaScript module: bbs,
// user, system, console, js, xtrn_area, File, file_exists, file_remove, log.
// bbs.exec_xtrn stands for the door: it writes what Zarvo writes into the
// ZVSTAKE.DAT it finds. The stand-ins keep Synchronet's own arithmetic of the
// time left (userdat.c gettimeleft) and record what the launcher changed.
//   node synchronet_launcher_test.js LAUNCHER
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const vm = require("vm");

const launcher = fs.readFileSync(process.argv[2], "utf8");
const NOW = 1767600000;  // seconds since the epoch, as Synchronet counts
const UTF8_TERMINAL = 1 << 29;

// A caller: his level's limits and this call's and today's counts, in
// minutes; he logged on `on_for` minutes ago.
function caller(overrides) {
  return Object.assign({
    time_per_day: 240, time_per_logon: 240, time_today: 0, extra_time: 0,
    minutes: 0, on_for: 10, utf8: false,
  }, overrides);
}

// Synchronet's time left in seconds: the day's and the call's allowance
// (with today's extra minutes), plus the bank, less what this call has used.
function timeLeft(board) {
  let allowance = (board.time_per_day - board.time_today + board.user.security.extra_time) * 60;
  allowance = Math.min(Math.max(allowance, 0), board.time_per_logon * 60);
  const left = allowance + board.user.security.minutes * 60 - Math.max(NOW - board.bbs.start_time, 0);
  return Math.min(Math.max(left, 0), 0x7fff);
}

function standIns(who, door, dropDirectory, nodeDirectory) {
  const record = { exec: [], logs: [], printed: "", stake_at_exec: undefined };
  const board = {
    time_per_day: who.time_per_day,
    time_per_logon: who.time_per_logon,
    time_today: who.time_today,
    user: { security: { extra_time: who.extra_time, minutes: who.minutes } },
    bbs: {
      start_time: NOW - who.on_for * 60,
      logon_time: NOW - who.on_for * 60,
      online: 1,
      exec_xtrn(code) {
        record.exec.push(code);
        const stake = path.join(dropDirectory, "ZVSTAKE.DAT");
        record.stake_at_exec = fs.existsSync(stake) ? fs.readFileSync(stake, "utf8") : null;
        return door(stake, board);
      },
    },
  };
  Object.defineProperty(board.bbs, "time_left", { get: () => timeLeft(board) });
  class File {
    constructor(name) { this.name = name; this.lines = null; this.mode = null; }
    get exists() { return fs.existsSync(this.name); }
    open(mode) {
      this.mode = mode;
      if (mode === "w") { fs.writeFileSync(this.name, ""); return true; }
      if (!fs.existsSync(this.name)) return false;
      this.lines = fs.readFileSync(this.name, "latin1").split(/\r?\n/);
      if (this.lines[this.lines.length - 1] === "") this.lines.pop();
      return true;
    }
    readln() { return this.lines.length ? this.lines.shift() : null; }
    close() {}
  }
  const context = {
    bbs: board.bbs,
    user: board.user,
    system: { node_dir: nodeDirectory + "/", temp_dir: "/nonexistent/temp/" },
    console: {
      term_supports: (flags) => (flags & UTF8_TERMINAL) !== 0 && who.utf8,
      print: (text) => { record.printed += text; },
    },
    js: { auto_terminate: true },
    xtrn_area: { prog: {} },
    File,
    file_exists: (name) => fs.existsSync(name),
    file_remove: (name) => { fs.rmSync(name, { force: true }); return true; },
    log: (level, text) => { record.logs.push(text); },
    argv: [],
    argc: 0,
  };
  return { board, context, record };
}

// What the door does, as bbs.exec_xtrn stands for it.
const writes = (text) => (stake) => { fs.writeFileSync(stake, text); return true; };
const hangsUpAfterWriting = (text) => (stake, board) => {
  fs.writeFileSync(stake, text);
  board.bbs.online = 0;
  return true;
};
const refused = () => false;
const removesTheFile = (stake) => { fs.rmSync(stake); return true; };
const writesNothing = () => true;

// Each case: the caller, what the door does, and what the launcher must
// have changed: extra minutes today, and how far the start and logon times
// moved (seconds; negative is back).
const cases = [
  { label: "win", who: caller({ extra_time: 3 }), door: writes("12\r\n"),
    extra_time: 15, start: 0, logon: 0 },
  { label: "loss", who: caller(), door: writes("-5\r\n"), extra_time: 0, start: -300, logon: -300 },
  { label: "loss from the extra time first", who: caller({ extra_time: 3 }), door: writes("-5\r\n"),
    extra_time: 0, start: -120, logon: -120 },
  { label: "loss within the extra time", who: caller({ extra_time: 30 }), door: writes("-5\r\n"),
    extra_time: 25, start: 0, logon: 0 },
  // 30 minutes a call, 28 gone: two minutes are all there is to take.
  { label: "loss beyond the time left", who: caller({ time_per_logon: 30, on_for: 28 }),
    door: writes("-10\r\n"), extra_time: 0, start: -120, logon: -120, time_left: 0 },
  { label: "loss with an empty bank", who: caller({ minutes: 0 }), door: writes("-40"),
    extra_time: 0, start: -2400, logon: -2400 },
  { label: "hang-up", who: caller(), door: hangsUpAfterWriting("-5\r\n"),
    extra_time: 0, start: -300, logon: -300 },
  { label: "door refused", who: caller({ extra_time: 3 }), door: refused,
    extra_time: 3, start: 0, logon: 0 },
  { label: "no result file", who: caller({ extra_time: 3 }), door: removesTheFile,
    extra_time: 3, start: 0, logon: 0 },
  { label: "refused at the door's start", who: caller({ extra_time: 3 }), door: writesNothing,
    extra_time: 3, start: 0, logon: 0 },
  { label: "nothing won or lost", who: caller({ extra_time: 3 }), door: writes("0\r\n"),
    extra_time: 3, start: 0, logon: 0 },
  { label: "not a number", who: caller({ extra_time: 3 }), door: writes("-5 minutes\r\n"),
    extra_time: 3, start: 0, logon: 0 },
  { label: "win beyond the record's 16 bits", who: caller({ extra_time: 65530 }),
    door: writes("12\r\n"), extra_time: 65535, start: 0, logon: 0 },
  { label: "UTF-8 terminal", who: caller({ utf8: true }), door: writes("-1\r\n"),
    extra_time: 0, start: -60, logon: -60, code: "ZARVOUTF" },
  { label: "codes named", who: caller({ utf8: true }), door: writes("-1\r\n"),
    args: ["MYZARVO", "MYZARVOU"], extra_time: 0, start: -60, logon: -60, code: "MYZARVOU" },
  // The drop file in the start-up directory: xtrn_area tells the launcher.
  { label: "drop file in the start-up directory", who: caller(), door: writes("-1\r\n"),
    startup_drop: true, extra_time: 0, start: -60, logon: -60 },
  { label: "one entry for every terminal", who: caller({ utf8: true }), door: writes("-1\r\n"),
    args: ["MYZARVO", ""], extra_time: 0, start: -60, logon: -60, code: "MYZARVO" },
];

let passed = 0;
let failed = 0;
for (const test of cases) {
  const node = fs.mkdtempSync(path.join(os.tmpdir(), "zarvo-launcher-"));
  const drop = test.startup_drop ? fs.mkdtempSync(path.join(os.tmpdir(), "zarvo-door-")) : node;
  const { board, context, record } = standIns(test.who, test.door, drop, node);
  // XTRN_STARTUPDIR, as Synchronet 3.2x lists the entry under its lower-case code.
  if (test.startup_drop) context.xtrn_area.prog.zarvo437 = { settings: 1 << 6, startup_dir: drop };
  context.argv = test.args || [];
  context.argc = context.argv.length;
  const startAt = board.bbs.start_time;
  const logonAt = board.bbs.logon_time;
  const faults = [];
  try {
    vm.runInNewContext(launcher, context, { filename: "zarvo.js" });
  } catch (error) {
    faults.push("threw " + error);
  }
  const expect = (what, got, wanted) => {
    if (got !== wanted) faults.push(what + " " + JSON.stringify(got) + ", not " + JSON.stringify(wanted));
  };
  expect("extra time", board.user.security.extra_time, test.extra_time);
  expect("start time moved", board.bbs.start_time - startAt, test.start);
  expect("logon time moved", board.bbs.logon_time - logonAt, test.logon);
  expect("minute bank", board.user.security.minutes, test.who.minutes);
  expect("ran", JSON.stringify(record.exec), JSON.stringify([test.code || "ZARVO437"]));
  expect("ZVSTAKE.DAT before the door", record.stake_at_exec, "");
  expect("ZVSTAKE.DAT left behind", fs.existsSync(path.join(drop, "ZVSTAKE.DAT")), false);
  expect("ZVSTAKE.DAT elsewhere", drop === node || !fs.existsSync(path.join(node, "ZVSTAKE.DAT")), true);
  expect("auto_terminate", context.js.auto_terminate, false);
  if (test.time_left !== undefined) expect("time left", board.bbs.time_left, test.time_left);
  fs.rmSync(node, { recursive: true, force: true });
  fs.rmSync(drop, { recursive: true, force: true });
  if (faults.length === 0) {
    passed++;
    console.log("ok   " + test.label);
  } else {
    failed++;
    console.log("FAIL " + test.label + ": " + faults.join("; ") + "\n     log: " + record.logs.join(" | "));
  }
}
console.log(passed + " passed, " + failed + " failed");
process.exit(failed === 0 ? 0 : 1);
