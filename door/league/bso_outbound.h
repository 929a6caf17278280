// The mailer's binkley-style outbound (BSO), as binkd and its kin keep it.
// A node's files are attached by lines in its flow file: in the outbound
// for this board's own zone, "nnnnffff.flo" (net and node in four lower-case
// hexadecimal digits each); for another zone, in the outbound's sibling
// "outbound.zzz" (the zone in three); for a point, "pppppppp.flo" in the
// node's "nnnnffff.pnt" directory. A line "^path" sends the file and then
// deletes it; the mailer marks a line it has sent with a "~" in place of its
// first character. Whoever changes a node's flow file first creates the
// node's busy flag, the ".bsy" file beside it (holding its process id), and
// removes it when done; while another program holds it, the node's files are
// left alone. A flag older than an hour whose process is gone was left by a
// program that was killed, and is taken over (binkd's own rule).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_error.h"
#include "door/league/ftn_address.h"

struct NodeOutbound {
  std::string outbound;        // this board's zone's, which must be there
  std::string zone_directory;  // the node's zone's: the outbound, or its sibling
  std::string directory;       // where the node's flow file and busy flag are
  std::string flow_file;
  std::string busy_flag;
};

NodeOutbound OutboundOf(const std::string& outbound, uint16_t own_zone, const FtnAddress& node);

// What attaching packets changes in a flow file's bytes: the lines still
// waiting that send a file from `own_directory` (ours, for this member),
// each marked sent at its first byte, and the lines that attach `path`
// (when not empty) and every one of `relayed` that no line names yet, after
// a line end when the last line has none. Lines other programs wrote are
// left as they are.
struct FlowChange {
  std::vector<size_t> marks;          // offsets of the lines to mark sent
  std::vector<std::string> replaced;  // the files those lines send
  std::string appended;
};
FlowChange PlanAttachment(std::string_view flow_bytes, const std::string& own_directory,
                          const std::string& path, const std::vector<std::string>& relayed = {});

enum class Attached { kDone, kBusy, kFailed };
// Attaches `path` and the `relayed` files to the node under its busy flag,
// replacing the packets of ours still waiting in `own_directory`, whose files
// are removed. kBusy when another program holds the flag; kFailed with the
// error in *error.
Attached AttachToNode(const NodeOutbound& node, const std::string& own_directory,
                      const std::string& path, const std::vector<std::string>& relayed,
                      common::FileError* error);

// From here on a busy flag of ours is removed when SIGTERM, SIGINT, SIGHUP
// or SIGQUIT ends the program.
void RemoveBusyFlagsAtSignals();
