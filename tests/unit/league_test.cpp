// The league's pieces that take outside bytes or another program's files:
// FTN addresses, ZVLEAGUE.CFG, the score packet and its signature,
// ZVLEAGUE.DAT, the mailer's outbound names and flow files, and the
// standings' numbers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "door/league/bso_outbound.h"
#include "door/league/ftn_address.h"
#include "door/league/league_config.h"
#include "door/league/league_data.h"
#include "door/league/league_key.h"
#include "door/league/league_standings.h"
#include "door/league/score_packet.h"

namespace {

// Each row is parsed and, if accepted, written out again. The zone is held to 1 through 4095, with
// 0 and 4096 refused just outside. A point of zero is the same address as no point: "1:100/2.0" is
// read as {1, 100, 2, 0} and comes back as "1:100/2".
TEST(FtnAddress, NodesAndPointsInTheirWritingOnly) {
  const struct {
    const char* text;
    bool valid;
    FtnAddress address;
    const char* written;
  } cases[] = {
      {"1:100/2", true, {1, 100, 2, 0}, "1:100/2"},
      {"2:5020/999.1", true, {2, 5020, 999, 1}, "2:5020/999.1"},
      {"4095:65535/65535.65535", true, {4095, 65535, 65535, 65535}, "4095:65535/65535.65535"},
      {"1:100/2.0", true, {1, 100, 2, 0}, "1:100/2"},
      {"0:100/2", false, {}, ""},
      {"4096:1/1", false, {}, ""},
      {"1:65536/1", false, {}, ""},
      {"1:100", false, {}, ""},
      {"1:100/", false, {}, ""},
      {"1:100/2.", false, {}, ""},
      {"1:100/2@fidonet", false, {}, ""},
      {" 1:100/2", false, {}, ""},
      {"1:-1/2", false, {}, ""},
      {"", false, {}, ""},
  };
  for (const auto& test : cases) {
    FtnAddress address;
    EXPECT_EQ(ParseFtnAddress(test.text, &address), test.valid) << test.text;
    // The address and written form in a refused row are mere fillers, so there is nothing further
    // to compare.
    if (!test.valid) continue;
    EXPECT_EQ(address, test.address) << test.text;
    EXPECT_EQ(FormatFtnAddress(address), test.written);
  }
}

const std::string kKeyText = std::string(64, 'a');
// Upper case, and with differing byte pairs: the pairs run 01, 23, 45 and so on, so a reader that
// swapped digits or took lower case alone would show up. The zeros fill it to the 64 digits a key
// needs.
const std::string kOtherKeyText = "0123456789ABCDEF" + std::string(48, '0');

// One text mixes both line ends, tabs and spaces, indented and blank lines, keys in several cases
// and a comment behind a value. The board's own address also stands among its Members, which is
// allowed.
TEST(LeagueConfig, KeysInAnyCaseCommentsMembersAndLinks) {
  const std::string text =
      "; the league of the barking boards\r\n"
      "LEAGUE   Dogs\r\n"
      "address\t1:100/1   ; this board\r\n"
      "Outbound /var/spool/ftn/outb/\r\n"
      "\r\n"
      "  Inbound /var/spool/ftn/inb\r\n"
      "Member 1:100/2 " +
      kKeyText +
      "  The Other  Board \r\n"
      "member 2:200/3.4\t" +
      kOtherKeyText +
      "\tFar Away\n"
      "Member 1:100/1 " +
      kKeyText +
      " This Board\n"
      "LINK 2:200/3.4\n"
      "relay YES\nResend 3\nexpire 60\n";
  LeagueConfig config;
  std::string problem;
  ASSERT_TRUE(ParseLeagueConfig(text, &config, &problem)) << problem;
  EXPECT_EQ(config.league, "Dogs");
  EXPECT_EQ(config.address, (FtnAddress{1, 100, 1, 0}));
  // The slash at the end of the Outbound line is taken off, so that paths can be joined to either
  // directory in the same way.
  EXPECT_EQ(config.outbound, "/var/spool/ftn/outb");
  EXPECT_EQ(config.inbound, "/var/spool/ftn/inb");
  ASSERT_EQ(config.members.size(), 3u);
  EXPECT_EQ(config.members[0].address, (FtnAddress{1, 100, 2, 0}));
  // The name is the rest of the line, trimmed at its ends only: the two spaces inside it stay.
  EXPECT_EQ(config.members[0].name, "The Other  Board");
  EXPECT_EQ(HexText(config.members[0].key.data(), 32), kKeyText);
  EXPECT_EQ(config.members[1].address, (FtnAddress{2, 200, 3, 4}));
  EXPECT_EQ(config.members[1].name, "Far Away");
  // The first pair "01" becomes byte 0 and the eighth pair "EF" becomes byte 7, so the order of
  // bytes and of the digits within them is fixed here.
  EXPECT_EQ(config.members[1].key[0], 0x01);
  EXPECT_EQ(config.members[1].key[7], 0xEF);
  EXPECT_EQ(FindMember(config, {1, 100, 1, 0})->name, "This Board");
  EXPECT_EQ(FindMember(config, {1, 100, 3, 0}), nullptr);
  // The league's name is kept as the sysop wrote it, "Dogs", so names have to be compared through
  // SameLeague, which ignores case.
  EXPECT_TRUE(SameLeague("DOGS", config.league));
  EXPECT_TRUE(config.relay);
  EXPECT_EQ(config.resend_days, 3);
  EXPECT_EQ(config.expire_days, 60);
  EXPECT_EQ(LinkedBoards(config), (std::vector<FtnAddress>{{2, 200, 3, 4}}));
  // Without Link lines, every other Member; the defaults.
  ASSERT_TRUE(ParseLeagueConfig(text.substr(0, text.find("LINK")), &config, &problem)) << problem;
  // The Members keep the order of the file, and the board's own entry, 1:100/1, is left out of its
  // links. The same config object is parsed into again, so these values also show that nothing of
  // the first text (its Link, Relay, Resend and Expire) is left over.
  EXPECT_EQ(LinkedBoards(config), (std::vector<FtnAddress>{{1, 100, 2, 0}, {2, 200, 3, 4}}));
  EXPECT_FALSE(config.relay);
  EXPECT_EQ(config.resend_days, 7);
  EXPECT_EQ(config.expire_days, 30);
}

TEST(LeagueConfig, AMissingOrBadKeyIsNamedWithItsLine) {
  const std::string good =
      "League DOGS\nAddress 1:100/1\nOutbound /o\nInbound /i\nMember 1:100/2 " + kKeyText + " B\n";
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {"Address 1:100/1\nOutbound /o\nInbound /i\n", "ZVLEAGUE.CFG: no League line"},
      {"League DOGS\nOutbound /o\nInbound /i\n", "ZVLEAGUE.CFG: no Address line"},
      {"League DOGS\nAddress 1:100/1\nInbound /i\n", "ZVLEAGUE.CFG: no Outbound line"},
      {"League DOGS\nAddress 1:100/1\nOutbound /o\n", "ZVLEAGUE.CFG: no Inbound line"},
      {"League TOOLONGNAME\n" + good,
       "ZVLEAGUE.CFG line 1: League TOOLONGNAME is not 1 to 8 letters or digits"},
      {"League DO-GS\n", "ZVLEAGUE.CFG line 1: League DO-GS is not 1 to 8 letters or digits"},
      {good + "League CATS\n", "ZVLEAGUE.CFG line 6: a second League line"},
      {"; x\nAddress 1:100\n",
       "ZVLEAGUE.CFG line 2: Address 1:100 is no FTN address (zone:net/node or "
       "zone:net/node.point)"},
      {"Outbound\n", "ZVLEAGUE.CFG line 1: Outbound without a value"},
      {"Sysop Ann\n", "ZVLEAGUE.CFG line 1: unknown key Sysop"},
      {good + "Member 1:100/3 " + kKeyText + "\n",
       "ZVLEAGUE.CFG line 6: Member 1:100/3 without a name"},
      {good + "Member 1:100/3 The Other Board\n",
       "ZVLEAGUE.CFG line 6: Member 1:100/3 without its public key (64 hexadecimal digits, from "
       "zarvo --league-key on that board)"},
      {good + "Member 1:100/3 " + std::string(63, 'a') + "g Name\n",
       "ZVLEAGUE.CFG line 6: Member 1:100/3 without its public key (64 hexadecimal digits, from "
       "zarvo --league-key on that board)"},
      {good + "Member 1:100/3 " + kKeyText + " x\nMember 1:100/2 " + kKeyText + " Again\n",
       "ZVLEAGUE.CFG line 7: Member 1:100/2 stands twice"},
      {good + "Member 1:100/3 " + kKeyText + " Bad\x1b[2J\n",
       "ZVLEAGUE.CFG line 6: the name of Member 1:100/3 is not 1 to 40 printable characters"},
      {good + "Link 1:100/9\n", "ZVLEAGUE.CFG line 6: Link 1:100/9 is no Member"},
      {good + "Link 1:100/1\n", "ZVLEAGUE.CFG line 6: Link 1:100/1 is this board's own Address"},
      {good + "Link 1:100/2\nLink 1:100/2\n", "ZVLEAGUE.CFG line 7: Link 1:100/2 stands twice"},
      {good + "Link 1:100\n",
       "ZVLEAGUE.CFG line 6: Link 1:100 is no FTN address (zone:net/node or zone:net/node.point)"},
      {good + "Relay maybe\n", "ZVLEAGUE.CFG line 6: Relay maybe is neither yes nor no"},
      {good + "Resend 0\n", "ZVLEAGUE.CFG line 6: Resend 0 is not 1 to 365 days"},
      {good + "Expire 3651\n", "ZVLEAGUE.CFG line 6: Expire 3651 is not 1 to 3650 days"},
      {good + "Expire 30\nExpire 30\n", "ZVLEAGUE.CFG line 7: a second Expire line"},
  };
  for (const auto& test : cases) {
    // A fresh config and problem for each row, so no row can pass on what an earlier one left
    // behind.
    LeagueConfig config;
    std::string problem;
    EXPECT_FALSE(ParseLeagueConfig(test.text, &config, &problem)) << test.text;
    EXPECT_EQ(problem, test.problem) << test.text;
  }
}

// A roster of 5,000 boards, as a hub's sysop hands it out.
TEST(LeagueConfig, ARosterOfFiveThousand) {
  std::string text = "League DOGS\nAddress 1:100/1\nOutbound /o\nInbound /i\n";
  for (int node = 1; node <= 5000; ++node) {
    // The net grows with the node, so node 999 is 1:100/999, node 1000 is 1:101/1000 and node 5000
    // alone falls into net 105. All boards share one key, which the reader accepts: it is the
    // address that must not stand twice.
    text += "Member 1:" + std::to_string(100 + node / 1000) + "/" + std::to_string(node) + " " +
            kKeyText + " The Board Number " + std::to_string(node) + " of the Big League\n";
  }
  // A line with a four digit node takes 123 bytes, so the whole comes to a little over 600,000. A
  // lower limit would shut out a roster of this size.
  EXPECT_LT(text.size(), kLeagueConfigLimit);
  LeagueConfig config;
  std::string problem;
  ASSERT_TRUE(ParseLeagueConfig(text, &config, &problem)) << problem;
  EXPECT_EQ(config.members.size(), 5000u);
  EXPECT_EQ(FindMember(config, {1, 105, 5000, 0})->name, "The Board Number 5000 of the Big League");
  // One fewer than the Members, because node 1 is 1:100/1, this board's own Address.
  EXPECT_EQ(LinkedBoards(config).size(), 4999u);
}

LeagueKey SampleKey() {
  LeagueKey key;
  for (size_t index = 0; index < key.seed.size(); ++index)
    key.seed[index] = static_cast<uint8_t>(index);
  // The seed is the bytes 0, 1, 2 and onward, and the public key is worked out from it, so each
  // call gives the same key pair and tests can compare signed bytes. EXPECT rather than ASSERT,
  // since ASSERT may only be used in functions that return void.
  EXPECT_TRUE(KeyFromSeed(&key));
  return key;
}

ScorePacket SamplePacket() {
  ScorePacket packet;
  packet.league = "DOGS";
  packet.sender = {1, 100, 1, 0};
  packet.sequence = 1772704800;
  packet.made = 1772704800;  // 2026-03-05 10:00:00 UTC
  packet.board = "The Barkmoor BBS";
  // The second owner holds bytes above 0x7F, which must travel unchanged. Its two numbers are
  // equal, the highest the second may be: a DOG line with 1 and 2 is refused further down.
  packet.dogs = {{35, 12, "Ann Caller", "Rex"}, {8, 8, "Bob \x82t\xe9", "Fido"}};
  return packet;
}

// A packet's lines before its SIG line, signed and sealed as the door does.
std::string Signed(const std::string& lines, const LeagueKey& key = SampleKey()) {
  // The signature covers the lines before the SIG line and no more. The END line is made last,
  // because its length and CRC take in the SIG line too.
  const Signature signature = SignBytes(key, lines);
  const std::string body = lines + "SIG\t" + HexText(signature.data(), signature.size()) + "\r\n";
  char check[16];
  snprintf(check, sizeof check, "%08X", Crc32(body));
  return body + "END\t" + std::to_string(body.size()) + "\t" + check + "\r\n";
}

TEST(ScorePacket, ItsBytesAsTheFormatSaysAndBackAgain) {
  const LeagueKey key = SampleKey();
  const std::string bytes = EncodePacket(SamplePacket(), key);
  const std::string lines =
      "ZARVO-LEAGUE\t2\tDOGS\t1:100/1\t1772704800\t2026-03-05T10:00:00Z\r\n"
      "BOARD\tThe Barkmoor BBS\r\n"
      "DOG\t35\t12\tAnn Caller\tRex\r\n"
      "DOG\t8\t8\tBob \x82t\xe9\tFido\r\n";
  // Comparing whole packets works only because signing the same lines with the same key gives the
  // same signature each time.
  EXPECT_EQ(bytes, Signed(lines));
  // Signed makes its END line with the very Crc32 under test, so a fault in it could go unseen
  // above. This is the well known CRC-32 check value for these nine digits.
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);

  ScorePacket decoded;
  size_t length = 0;
  std::string fault;
  // Bytes behind the END line are no fault. The length handed back is that of the packet alone,
  // which tells a caller where to read on.
  ASSERT_TRUE(DecodePacket(bytes + "more", &decoded, &length, &fault)) << fault;
  EXPECT_EQ(length, bytes.size());
  EXPECT_EQ(decoded.league, "DOGS");
  EXPECT_EQ(decoded.sender, (FtnAddress{1, 100, 1, 0}));
  EXPECT_EQ(decoded.sequence, 1772704800u);
  EXPECT_EQ(decoded.made, 1772704800);
  EXPECT_EQ(decoded.board, "The Barkmoor BBS");
  ASSERT_EQ(decoded.dogs.size(), 2u);
  EXPECT_EQ(decoded.dogs[1].owner, "Bob \x82t\xe9");
  EXPECT_EQ(decoded.dogs[1].wins, 8);
  // The signed part ends where the SIG line begins. PacketSignedBy needs this from the decoded
  // packet, so DecodePacket has to succeed first.
  EXPECT_EQ(decoded.signed_length, lines.size());
  // The body leaves out the first line, with its sequence and time, and the SIG and END lines. Two
  // packets with the same board and dogs thus have equal bodies even when they were made at
  // different times.
  EXPECT_EQ(PacketBody(bytes), lines.substr(lines.find("BOARD")));
  EXPECT_TRUE(PacketSignedBy(bytes, decoded, key.public_key));
  // The copy still holds the old public key after its seed is changed, so KeyFromSeed must run
  // again before it counts as another board's key.
  LeagueKey other = key;
  other.seed[0] ^= 1;
  ASSERT_TRUE(KeyFromSeed(&other));
  EXPECT_FALSE(PacketSignedBy(bytes, decoded, other.public_key));
}

TEST(ScorePacket, NamesTravelWithoutControlBytes) {
  ScorePacket packet = SamplePacket();
  packet.board = "Evil\x1b[2J";
  // The encoder mends names instead of refusing them: each control byte, 0x7F included, becomes
  // one "?", an empty name becomes "?", and 40 bytes are cut to 35. The decoder does not mend: it
  // refuses such names, as the next test shows.
  packet.dogs = {{1, 1, "Ann\rCaller", ""}, {2, 1, std::string(40, 'x'), "Rex\tRex\tRex\x7f"}};
  const std::string bytes = EncodePacket(packet, SampleKey());
  ScorePacket decoded;
  size_t length = 0;
  std::string fault;
  ASSERT_TRUE(DecodePacket(bytes, &decoded, &length, &fault)) << fault;
  EXPECT_EQ(decoded.board, "Evil?[2J");
  EXPECT_EQ(decoded.dogs[0].owner, "Ann?Caller");
  EXPECT_EQ(decoded.dogs[0].dog, "?");
  EXPECT_EQ(decoded.dogs[1].owner, std::string(35, 'x'));
  EXPECT_EQ(decoded.dogs[1].dog, "Rex?Rex?Rex?");
}

// A packet's first lines with their END line made right, as a stranger could.
std::string Sealed(const std::string& body) {
  // The END line is the one Signed makes, but no SIG line is added. What passes the length and CRC
  // here must still fail for want of a signature.
  char check[16];
  snprintf(check, sizeof check, "%08X", Crc32(body));
  return body + "END\t" + std::to_string(body.size()) + "\t" + check + "\r\n";
}

TEST(ScorePacket, EveryDamageIsRefused) {
  const LeagueKey key = SampleKey();
  const std::string good = EncodePacket(SamplePacket(), key);
  const std::string head =
      "ZARVO-LEAGUE\t2\tDOGS\t1:100/1\t7\t2026-03-05T10:00:00Z\r\nBOARD\tB\r\n";
  // One dog more than the ten a packet may carry.
  std::string eleven = head;
  for (int dog = 0; dog < 11; ++dog) eleven += "DOG\t1\t0\tAnn\tRex\r\n";
  // The rows also fix which fault is told first. Version 3 is named although its date and END line
  // are wrong too, so a later format gets a useful answer. The bad names, DOG lines and dates are
  // wrapped in Signed, because otherwise the seal or signature would be blamed before the rule in
  // question was reached. A null fault means that just the start of the message is checked.
  const struct {
    std::string bytes;
    const char* fault;
  } cases[] = {
      {"", "not a score packet"},
      {"PK\x03\x04 an archive", "not a score packet"},
      {good.substr(0, good.size() - 3), "failed check: no END line"},
      {"ZARVO-LEAGUE\t3\tDOGS\t1:100/1\t7\tsoon\r\nEND\t0\t00000000\r\n",
       "version 3 not understood"},
      {Sealed("ZARVO-LEAGUE\t1\tDOGS\t1:100/1\t7\t2026-03-05T10:00:00Z\r\nBOARD\tB\r\n"),
       "unsigned"},
      {Sealed(head), "unsigned: no SIG line"},
      {Sealed(head + "SIG\t" + std::string(127, 'a') + "\r\n"), "unsigned: no SIG line"},
      {head + "DOG\t1\t0\tAnn\x1b[2J\tRex\r\n", nullptr},
      {Signed(head + "DOG\t1\t0\tAnn\x1b[2J\tRex\r\n"), "a name holds control bytes"},
      {Signed(head + "DOG\t1\t2\tAnn\tRex\r\n"), "a bad DOG line"},
      {Signed(head + "DOG\t-1\t0\tAnn\tRex\r\n"), "a bad DOG line"},
      {Signed(head + "DOG\t1\t0\tAnn\r\n"), "a bad DOG line"},
      {Signed(head + "DOG\t1\t0\t" + std::string(36, 'A') + "\tRex\r\n"), "a name of 36 bytes"},
      {Signed(eleven), "more than ten dogs"},
      {Signed("ZARVO-LEAGUE\t2\tDOGS\t1:100/1\t0\t2026-03-05T10:00:00Z\r\nBOARD\tB\r\n"),
       "a bad first line"},
      {Signed("ZARVO-LEAGUE\t2\tDOGS\t1:100/1\t7\t2026-02-31T10:00:00Z\r\nBOARD\tB\r\n"),
       "a bad first line"},
      {Signed("ZARVO-LEAGUE\t2\tDOGS\t1:100/1\t7\t2026-03-05T10:00:00Z\r\n"), "no BOARD line"},
  };
  for (const auto& test : cases) {
    ScorePacket packet;
    size_t length = 0;
    std::string fault;
    EXPECT_FALSE(DecodePacket(test.bytes, &packet, &length, &fault)) << test.bytes;
    if (test.fault != nullptr) {
      EXPECT_EQ(fault, test.fault) << test.bytes;
    } else {
      // Searching backward from position 0 can match only at the start, so this asks whether the
      // message begins with "failed check".
      EXPECT_EQ(fault.rfind("failed check", 0), 0u) << fault;
    }
  }
  // Every cut of a good packet is caught, and every changed byte: by the
  // check, or, once the END line is made right again, by the signature.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    ScorePacket packet;
    size_t length = 0;
    std::string fault;
    EXPECT_FALSE(DecodePacket(good.substr(0, cut), &packet, &length, &fault)) << cut;
  }
  // The last "END" followed by a tab is the packet's own END line, as nothing stands behind it.
  const size_t end_line = good.rfind("END\t");
  for (size_t at = 0; at < good.size(); ++at) {
    // The lowest bit changes digits and separators, 0x20 turns the case of letters, and 0x80
    // leaves ASCII. Turning the case matters in the SIG line: "a" and "A" are the same hexadecimal
    // digit, yet the changed packet must not pass.
    for (const char flip : {'\x01', '\x20', '\x80'}) {
      std::string changed = good;
      changed[at] = static_cast<char>(changed[at] ^ flip);
      ScorePacket packet;
      size_t length = 0;
      std::string fault;
      EXPECT_FALSE(DecodePacket(changed, &packet, &length, &fault)) << at << " " << int(flip);
      // Resealing throws the old END line away. With a change inside that line, the result would
      // be the good packet again, rightly signed, and the check below would fail.
      if (at >= end_line) continue;
      const std::string resealed = Sealed(changed.substr(0, end_line));
      // This may well succeed, for instance when one letter of the board's name was changed. Then
      // the signature has to catch it. PacketSignedBy is asked only after a decoding that
      // succeeded, as it relies on what that filled in.
      const bool decoded = DecodePacket(resealed, &packet, &length, &fault);
      EXPECT_FALSE(decoded && PacketSignedBy(resealed, packet, key.public_key))
          << at << " " << int(flip);
    }
  }
}

// Whatever bytes come, the readers of packets, ZVLEAGUE.CFG and
// ZVLEAGUE.DAT answer without fault.
TEST(ScorePacket, AnyBytesAtAll) {
  // A fixed seed, so that a failing round comes up again when the test is run again.
  std::mt19937 generator(2027);
  const std::string good = EncodePacket(SamplePacket(), SampleKey());
  for (int round = 0; round < 4000; ++round) {
    std::string bytes = good;
    std::uniform_int_distribution<size_t> place(0, bytes.size() - 1);
    // Between one and seven bytes are overwritten, at places that may repeat: round 0 changes one,
    // round 6 seven, round 7 one again.
    for (int change = round % 7; change >= 0; --change) {
      bytes[place(generator)] = static_cast<char>(generator());
    }
    // The new length runs from 0 to one more than the good packet's. Most rounds cut it, and a
    // round that lengthens it adds a zero byte.
    bytes.resize(place(generator) + round % 3);
    ScorePacket packet;
    size_t length = 0;
    std::string fault;
    // Success is no error here, as a byte may be overwritten with its own value. What counts then
    // is that the length stays inside the input and the dogs inside their limit.
    if (DecodePacket(bytes, &packet, &length, &fault)) {
      EXPECT_LE(length, bytes.size());
      EXPECT_LE(packet.dogs.size(), kPacketDogs);
    }
    LeagueConfig config;
    // The answer is not looked at: bytes like these may be accepted or refused, as long as the
    // reader returns.
    ParseLeagueConfig(bytes, &config, &fault);
    LeagueData data;
    // The right first line is put in front so that the damaged bytes reach the code behind the
    // header check.
    DecodeLeagueData("ZARVO-LEAGUE-DATA\t1\r\n" + bytes, &data, &fault);
  }
}

TEST(ScorePacket, FileNamesInEightDotThree) {
  const FtnAddress a{1, 100, 1, 0};
  const FtnAddress b{1, 100, 2, 0};
  // The first address is the board that carries the file, the second the one that made the packet.
  // Here they are the same; in a relayed packet they differ. Either address or the number changing
  // must give another name, or one packet could overwrite another in a shared directory.
  const std::string name = PacketFileName(a, a, 1772704800);
  EXPECT_EQ(name.size(), 12u);
  EXPECT_EQ(name.substr(8), ".ZVL");
  EXPECT_TRUE(IsPacketFileName(name));
  EXPECT_NE(PacketFileName(a, a, 1772704801), name);
  EXPECT_NE(PacketFileName(b, b, 1772704800), name);
  EXPECT_NE(PacketFileName(a, b, 1772704800), name);
  // The carrier's mark first: a relayed packet tells who sent it on.
  EXPECT_EQ(name.substr(0, 4), CarrierMark(a));
  EXPECT_EQ(PacketFileName(a, b, 5).substr(0, 4), CarrierMark(a));
  EXPECT_NE(CarrierMark(a), CarrierMark(b));
  // Either case is taken, a digit may stand in place of the L, and a dot with a number may follow.
  for (const char* taken :
       {"ABCD0001.ZVL", "abcd0001.zvl", "ABCD0001.ZVL.1", "ABCD0001.ZV0", "abcd0001.zv9.12"}) {
    EXPECT_TRUE(IsPacketFileName(taken)) << taken;
  }
  // The near misses: a stem of seven, a hyphen in the stem, a fourth letter in the extension, a
  // letter other than L at its end, and a last dot with no number behind it.
  for (const char* other : {"00640001.PKT", "ABCD0001.ZVLX", "ABCD001.ZVL", "ABCD0001.ZVL.",
                            "ABCD0001.ZVL.x", ".zarvo-abc", "ABCD-001.ZVL", "ABCD0001.ZVA"}) {
    EXPECT_FALSE(IsPacketFileName(other)) << other;
  }
}

TEST(LeagueData, KeptWholeAndReadBack) {
  LeagueData data;
  data.sent = true;
  ScorePacket own = SamplePacket();
  // A packet is kept with its encoded bytes, and the two must agree. That is why the other packet
  // below is encoded only after its sender and sequence are set.
  data.last_sent = {own, EncodePacket(own, SampleKey())};
  data.sent_to = {{1, 100, 2, 0}, {2, 200, 3, 4}};
  ScorePacket other = SamplePacket();
  other.sender = {1, 100, 2, 0};
  other.sequence = 99;
  data.applied = {{other, EncodePacket(other, SampleKey())}};
  const std::string bytes = EncodeLeagueData(data);
  // The SENT line holds the number of the last packet, then each board it went to, with the point
  // written only where there is one.
  EXPECT_EQ(bytes.rfind("ZARVO-LEAGUE-DATA\t1\r\nSENT\t1772704800\t1:100/2\t2:200/3.4\r\n", 0), 0u);

  LeagueData read;
  std::string problem;
  ASSERT_TRUE(DecodeLeagueData(bytes, &read, &problem)) << problem;
  EXPECT_TRUE(read.sent);
  EXPECT_EQ(read.last_sent.bytes, data.last_sent.bytes);
  EXPECT_EQ(read.sent_to, data.sent_to);
  ASSERT_EQ(read.applied.size(), 1u);
  EXPECT_EQ(read.applied[0].packet.sequence, 99u);
  EXPECT_NE(AppliedFrom(read, {1, 100, 2, 0}), nullptr);
  EXPECT_EQ(AppliedFrom(read, {1, 100, 3, 0}), nullptr);

  // Data that was never sent and has nothing applied must also survive the round trip, since that
  // is how a new league starts.
  LeagueData empty;
  ASSERT_TRUE(DecodeLeagueData(EncodeLeagueData(LeagueData()), &empty, &problem)) << problem;
  EXPECT_FALSE(empty.sent);
  EXPECT_TRUE(empty.applied.empty());
  const std::string sent_line = "SENT\t1772704800\t1:100/2\t2:200/3.4\r\n";
  // In turn: the last byte gone, no header, a SENT line with its packet cut off, a number that is
  // none, an address without a node, and a number other than that of the stored packet. The tab in
  // the search text matters, because the file's own header also begins with "ZARVO-LEAGUE".
  for (const std::string& damaged :
       {bytes.substr(0, bytes.size() - 1), std::string("junk"),
        bytes.substr(0, bytes.find("ZARVO-LEAGUE\t")),
        std::string(bytes).replace(bytes.find(sent_line), sent_line.size(), "SENT\tx\r\n"),
        std::string(bytes).replace(bytes.find(sent_line), sent_line.size(),
                                   "SENT\t1772704800\t1:100\r\n"),
        std::string(bytes).replace(bytes.find(sent_line), sent_line.size(), "SENT\t5\r\n")}) {
    EXPECT_FALSE(DecodeLeagueData(damaged, &read, &problem));
  }
}

TEST(BsoOutbound, FlowFilesWhereTheMailerLooks) {
  // Net and node are written as four hexadecimal digits each: 5020 is 139c and 999 is 03e7. Zone 1
  // is the home zone and uses the plain directory, while others add their zone in three digits, so
  // 300 gives ".12c". A point gets a file named by its own number, in a ".pnt" directory named
  // after its node.
  const struct {
    FtnAddress node;
    const char* flow_file;
    const char* busy_flag;
  } cases[] = {
      {{1, 100, 2, 0}, "/out/00640002.flo", "/out/00640002.bsy"},
      {{1, 65535, 4095, 0}, "/out/ffff0fff.flo", "/out/ffff0fff.bsy"},
      {{2, 5020, 999, 0}, "/out.002/139c03e7.flo", "/out.002/139c03e7.bsy"},
      {{1, 100, 7, 5}, "/out/00640007.pnt/00000005.flo", "/out/00640007.pnt/00000005.bsy"},
      {{300, 1, 2, 3}, "/out.12c/00010002.pnt/00000003.flo", "/out.12c/00010002.pnt/00000003.bsy"},
  };
  for (const auto& test : cases) {
    const NodeOutbound node = OutboundOf("/out", 1, test.node);
    EXPECT_EQ(node.flow_file, test.flow_file);
    EXPECT_EQ(node.busy_flag, test.busy_flag);
    // This stays the base directory, even where the flow file lies in another zone's directory or
    // a point's.
    EXPECT_EQ(node.outbound, "/out");
  }
}

TEST(BsoOutbound, AttachingMarksOurWaitingPacketAndKeepsEveryOtherLine) {
  const std::string ours = "/bbs/zarvo/ZVLEAGUE.OUT/1.100.2.0/";
  const std::string path = ours + "NEW00002.ZVL";
  // Marks are the offsets in the flow text of the "^" lines to be struck out, and appended is what
  // goes behind its end. An own_path of "none" makes the loop pass an empty path, meaning no new
  // packet of ours; left out, it means the usual path. In the third row the waiting line starts at
  // 15 bytes for "^/files/a.zip" and its line end, plus 15 and the length of ours for the "~"
  // line, hence 30 + ours.size().
  const struct {
    const char* label;
    std::string flow;
    std::vector<size_t> marks;
    std::string appended;
    std::vector<std::string> relayed = {};
    std::string own_path = "";
  } cases[] = {
      {"new", "", {}, "^" + path + "\n"},
      {"others' lines, the last without its end",
       "^/var/spool/ftn/out/1234.pkt\n#/files/nodelist.z12",
       {},
       "\n^" + path + "\n"},
      {"ours waiting, ours sent, another directory of ours",
       "^/files/a.zip\r\n~" + ours + "OLD00000.ZVL\r\n^" + ours + "OLD00001.ZVL\r\n^" + ours +
           "sub/X.ZVL\r\n",
       {30 + ours.size()},
       "^" + path + "\r\n"},
      {"relayed: those without a line yet, after ours",
       "^" + ours + "RELAYED/AAAA0001.ZVL\n~" + ours + "RELAYED/AAAA0002.ZVL\n",
       {},
       "^" + path + "\n^" + ours + "RELAYED/AAAA0003.ZVL\n",
       {ours + "RELAYED/AAAA0001.ZVL", ours + "RELAYED/AAAA0002.ZVL",
        ours + "RELAYED/AAAA0003.ZVL"}},
      {"relayed alone, ours left as it waits",
       "^" + ours + "OLD00001.ZVL",
       {},
       "\n^" + ours + "RELAYED/AAAA0003.ZVL\n",
       {ours + "RELAYED/AAAA0003.ZVL"},
       "none"},
      {"nothing to add",
       "^" + ours + "RELAYED/AAAA0003.ZVL",
       {},
       "",
       {ours + "RELAYED/AAAA0003.ZVL"},
       "none"},
  };
  for (const auto& test : cases) {
    // New lines take the line end the flow file already uses, and a last line without one is
    // closed first, or the two paths would run together. Only "^" lines directly in our directory
    // are marked, not those in a directory below it. A relayed packet that has a line, waiting or
    // sent, gets no second one. With an empty path, our older waiting packet stays unmarked.
    const FlowChange change =
        PlanAttachment(test.flow, ours, test.own_path == "none" ? "" : path, test.relayed);
    EXPECT_EQ(change.marks, test.marks) << test.label;
    EXPECT_EQ(change.appended, test.appended) << test.label;
    for (const size_t mark : change.marks) EXPECT_EQ(test.flow[mark], '^') << test.label;
  }
}

TEST(LeagueStandings, NumbersShortenToTheirColumns) {
  // The smallest unit that fits the width is used, and digits are cut off, not rounded. 1234567
  // fits five columns as "1234K"; in four that is too long, so it becomes "1.2M". 12345678 in four
  // columns is "12M", as "12.3M" would need five.
  const struct {
    int64_t number;
    size_t width;
    const char* shown;
  } cases[] = {
      {0, 5, "0"},
      {99999, 5, "99999"},
      {100000, 5, "100K"},
      {1234567, 5, "1234K"},
      {1234567, 4, "1.2M"},
      {2147483647, 5, "2147M"},
      {2147483647, 4, "2.1G"},
      {12345678, 4, "12M"},
      {999, 3, "999"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(ShortNumber(test.number, test.width), test.shown) << test.number;
  }
}

}  // namespace
