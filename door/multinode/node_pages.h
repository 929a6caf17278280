// Pages between the doors of a multi-node board. A page for the caller on
// node n is the file nPAGE.ZVM in the door directory: two CR LF lines, the
// paging node's number and the paging caller's name. It is put in place
// whole by a rename and taken by a rename out of place. The door on node n finds
// it at its caller's next key wait, rings the bell and shows it on the
// message line until a key or a few seconds have passed; then the message
// line shows what it showed before.
#pragma once

enum class PageLeft {
  kLeft,
  kNotInTheDoor,  // no caller in the door on that node
  kNotWritten,    // he is, but the page could not be written (logged)
};
// Leaves a page for the caller on `node` when he is in the door.
PageLeft LeavePage(int node);

// This node's key waits look for pages from now on.
void ListenForPages();
