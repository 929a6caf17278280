// Inviting the caller on the other node through the BBS's inter-node
// message file NODE01.RA or NODE02.RA.
#pragma once

#include <string>

void PageOtherNode();
// The ten lines of the invitation, in code page 437 with CR LF line ends.
std::string InvitationText();
