// The league's exchange: what comes in through the mailer's secure inbound
// is checked and applied, this board's ten best go out through its
// outbound, and the standings are drawn again.
//
// Packets in the inbound are the files that have a packet's name; every
// other file there is left alone. One is applied when it is whole and
// checked, of this league, from a listed member and newer than the last one
// applied from that board: it replaces that board's dogs and is removed from
// the inbound. Any other is moved into ZVLEAGUE.BAD/ and ZARVO.LOG says why.
// Every packet is signed: only one whose signature holds for the key of the
// Member it names is applied, and none from more than a day ahead.
// A packet goes out when this board's ten best have changed since the last
// one, none went yet, or the last is Resend days old, as the next packet in
// ZVLEAGUE.OUT/, one copy per link, attached to each link's flow file; a
// link whose busy flag is up, or who was added since, gets it at the next
// run. A hub (Relay yes) forwards, as it came, each packet it applies that
// can change a table (its board has a dog among the twenty best, or had one
// before the run) to its other links but the board that signed it.
#pragma once

#include <string>

#include "door/league/league_config.h"

// zarvo --league, in the door's directory with no caller: imports, sends
// and rewrites ZARVOLEA.ANS and ZARVOLEA.ASC. Returns the exit code: 0 when
// all went well, common::kExitLeagueSetup without a usable ZVLEAGUE.CFG or
// ZARVO.CFG, otherwise the file code of the first failure. What went wrong
// is told on standard error and in ZARVO.LOG.
int RunLeagueExchange();
// zarvo --league-key, in the door's directory: ZVLEAGUE.KEY made when there
// is none, and this board's public key printed as a Member line takes it.
// Returns the exit code: 0, common::kExitLeagueSetup for a key file that is
// not one, or the file code of the failure.
int RunLeagueKey();

// At a visit's start: without ZVLEAGUE.CFG nothing happens; with a bad one
// the visit runs without the league and the log says why. Otherwise the
// inbound is listed, and only when a packet is waiting there (and no other
// program is at it) is it imported.
void StartLeagueForVisit(const std::string& board_name);
// The league of this visit; nullptr when it runs without one.
const LeagueConfig* VisitLeague();
