#include "config/editors.h"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "common/zarvo_cfg.h"
#include "config/console_io.h"

namespace {

struct EditorTexts {
  const char* status;
  const char* title;
  std::vector<const char*> explanation;
  const char* keep;    // for the type choice: the current-setting text
  const char* suffix;  // after the kept value; empty for none
  const char* prompt;
};

const EditorTexts kEditors[8] = {
    {"            Currently giving the name of your Bulletin Board.             ",
     "                          Name of Bulletin Board",
     {"     This option does not need much explanation.  Simply enter the name",
      "     of your BBS.  Whatever you enter here will display several times",
      "     during the door's operation."},
     "         Blank line keeps option as: ",
     "",
     "         Enter the name of your BBS: "},
    {"               Currently entering Maximum Races Per Day.                  ",
     "                       Maximum Regular Races Per Day",
     {"     This option tells Zarvo how many times per day a user is allowed",
      "     to race at the normal track.  If your system is Multi-Node, this",
      "     does NOT include the Multi-Node track.  Users may use that track",
      "     until their time in the door has been used up."},
     "         Blank line keeps option at: ",
     " (Races)",
     "         Enter the new Max Races # : "},
    {"               Currently entering Maximum Winnings Amount.                ",
     "                         Maximum Winnings Per Visit",
     {"     This is a \"break the bank\" type of option.  If during a visit in",
      "     the door a user wins more than this setting, he/she will be shut",
      "     off from racing at the regular track for the rest of the day.  If",
      "     your system is Multi-Node, the user is NOT shut off from that track."},
     "       Blank line keeps option at: ",
     " (Minutes)",
     "       Enter the new Max Win #   : "},
    {"                Currently entering Winning Pay-Off Ratio                ",
     "                           Winning Pay-Off Ratio",
     {"     This determines how much time the user will be credited if his/her",
      "     dog is the winner of the race.  This setting represents the ratio",
      "     of time the user shall receive.  If you enter a 1 here, and the user's",
      "     dog won the race, the user would only receive back the time he/she",
      "     bet.  A 2 here, would credit the user's time back PLUS that amount",
      "     that was bet. (and so on...)"},
     "       Blank line keeps option at: ",
     " (to 1)",
     "       Enter the new PayOff Ratio: "},
    {"                Currently entering Second Pay-Off Ratio                ",
     "                           Second Pay-Off Ratio",
     {"     This determines how much time the user will be credited if his/her",
      "     dog places second in the race.  This setting represents the ratio",
      "     of time the user shall receive.  If you enter a 1 here, and the user's",
      "     dog places second, the user would only receive back the time he/she",
      "     bet.  A 2 here, would credit the user's time back PLUS that amount",
      "     that was bet. (and so on...)"},
     "       Blank line keeps option at: ",
     " (to 1)",
     "       Enter the new PayOff Ratio: "},
    {"                  Currently selecting Type of Software.                   ",
     "                       Type of Bulletin Board Software",
     {"     For cosemetic reasons only, Zarvo needs to know the type of Bulletin",
      "     Board software you are running.  This option will only be used as a",
      "     display to users.  Zarvo has been written using the file structures",
      "     of RemoteAccess and will not run if the structures of other software",
      "     becomes different."},
     "     Current Setting is ",
     "",
     "     Please enter selection [R,Q,S]: "},
    {"                 Currently entering Path to System Files                  ",
     "               Path to System Files - Multi-Node Systems Only ",
     {"     If you are running a Multi-Node system, Zarvo needs to know where",
      "     it can find system files such as USERON.BBS.  Please enter the main",
      "     path in which system files are stored, NOT the path of each of the",
      "     individual lines.  Also, do NOT enter a trailing slash at the ",
      "     end of the path."},
     "       Blank line keeps option at: ",
     "",
     "       Enter new Sys Files Path  : "},
    {"                 Currently entering Number of System Nodes.               ",
     "                           Number of System Nodes",
     {"     This option tells Zarvo how many nodes (or phone lines) your system",
      "     has running.  If you enter more than 1 here, Zarvo will switch into",
      "     Multi-Node operation allowing users to access the Multi-Node Room.",
      "     Please do not forget to change this option if you add another node",
      "     to your system in the future."},
     "       Blank line keeps option at: ",
     " (Nodes)",
     "       Enter the new # of Nodes  : "},
};

constexpr int kTypeRow = 6;

// Status text, title and explanation: the part all editors share.
void DrawHead(const EditorTexts& texts) {
  ShowCursor();
  SelectWindow(Window::kStatus);
  GoTo(3, 23);
  Background(pc::kRed);
  Foreground(pc::kWhite);
  Write(texts.status);
  Background(pc::kBlack);
  Foreground(pc::kYellow);
  SelectWindow(Window::kWork);
  ClearWindow();
  LineEnd();
  Write(texts.title);
  LineEnd();
  Foreground(pc::kCyan);
  LineEnd();
  for (const char* line : texts.explanation) {
    Write(line);
    LineEnd();
  }
  LineEnd();
}

void Prompt(const char* prompt) {
  Foreground(pc::kCyan);
  Write(prompt);
  Foreground(pc::kBrightCyan);
}

// Why a value was not kept, in words the sysop can act on.
std::string Refusal(int line_index, common::SettingCheck check, bool typed) {
  const size_t width = common::ConfigWidth(line_index);
  const std::string accepted = common::AcceptedText(line_index, width);
  if (!typed) return "Zarvo refuses the value above; it accepts " + accepted + ".";
  if (check == common::SettingCheck::kTooLong) {
    return "Not kept: Zarvo accepts " + accepted + ", typed in at most " + std::to_string(width) +
           " characters.";
  }
  return "Not kept: Zarvo accepts " + accepted + ".";
}

// A blank line keeps the value, a typed one replaces it, but only with a
// value the door accepts: otherwise the message line, two rows below the
// prompt, says what is accepted and the editor asks again.
void EditText(int line_index, const EditorTexts& texts, std::string& setting) {
  std::string message;
  common::SettingCheck check = common::CheckSetting(line_index, setting);
  if (check != common::SettingCheck::kAccepted) message = Refusal(line_index, check, false);
  for (;;) {
    Write(texts.keep);
    Foreground(pc::kBrightCyan);
    Write(std::string_view(setting).substr(0, common::kConfigTextWidth));
    Foreground(pc::kCyan);
    Write(texts.suffix);
    LineEnd();
    LineEnd();
    const int prompt_row = CursorRow();
    if (!message.empty()) {
      const std::string_view prompt = texts.prompt;
      GoTo(1, prompt_row + 2);
      Foreground(pc::kYellow);
      Write(std::string(prompt.find_first_not_of(' '), ' ') + message);
      GoTo(1, prompt_row);
    }
    Prompt(texts.prompt);
    const std::string line = ReadLine();
    std::string stored = setting;
    check = line.empty() ? common::CheckSetting(line_index, setting)
                         : common::CheckTypedSetting(line_index, line, &stored);
    if (check == common::SettingCheck::kAccepted) {
      setting = stored;
      return;
    }
    message = Refusal(line_index, check, !line.empty());
    DrawHead(texts);
  }
}

void ChooseType(const EditorTexts& texts, std::string& setting) {
  Write(texts.keep);
  const char* name = common::BbsTypeName(setting.empty() ? '\0' : setting[0]);
  if (name != nullptr) {
    Foreground(pc::kBrightCyan);
    Write(name);
    LineEnd();
  }
  Foreground(pc::kCyan);
  LineEnd();
  const char* choices[][2] = {
      {"     Available: [", "R"}, {"]emoteAccess, [", "Q"}, {"]uickBBS, or [", "S"}};
  for (const auto& [text, letter] : choices) {
    Foreground(pc::kCyan);
    Write(text);
    Foreground(pc::kBrightCyan);
    Write(letter);
  }
  Foreground(pc::kCyan);
  Write("]uperBBS");
  LineEnd();
  LineEnd();
  char answer = '\0';
  while (common::BbsTypeName(answer) == nullptr) {
    Prompt(texts.prompt);
    const std::string line = ReadLine();
    answer = line.empty() ? '\0' : static_cast<char>(toupper(static_cast<unsigned char>(line[0])));
    if (common::BbsTypeName(answer) == nullptr) LineEnd();
  }
  setting = std::string(1, answer);
}

}  // namespace

void RunEditor(int row, common::ConfigTexts& settings) {
  const EditorTexts& texts = kEditors[row - 1];
  DrawHead(texts);
  if (row == kTypeRow) {
    ChooseType(texts, settings[row - 1]);
  } else {
    EditText(row - 1, texts, settings[row - 1]);
  }
  SelectWindow(Window::kWork);
  ClearWindow();
  SelectWindow(Window::kMenu);
}
