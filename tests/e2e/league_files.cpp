#include "tests/e2e/league_files.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace host {

namespace {

namespace fs = std::filesystem;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

bool Answers(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(port);
  const bool connected =
      fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return connected;
}

// The program with its output appended to `log`, in its own process group.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& log) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setpgid(0, 0);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  const int nothing = open("/dev/null", O_RDONLY);
  dup2(nothing, 0);
  dup2(out, 1);
  dup2(out, 2);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// The exit code; -1 (and the process group killed) after `timeout_ms`.
int Reap(pid_t pid, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= static_cast<uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

std::string SealPacket(const std::string& lines) {
  char check[16];
  snprintf(check, sizeof check, "%08X", Crc32(lines));
  return lines + "END\t" + std::to_string(lines.size()) + "\t" + check + "\r\n";
}

BoardKey MakeBoardKey() {
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret[crypto_sign_SECRETKEYBYTES];
  if (sodium_init() < 0) return {};
  crypto_sign_keypair(public_key, secret);
  BoardKey key;
  key.secret.assign(reinterpret_cast<const char*>(secret), sizeof secret);
  static constexpr char kDigits[] = "0123456789abcdef";
  for (const unsigned char byte : public_key) {
    key.public_hex += kDigits[byte >> 4];
    key.public_hex += kDigits[byte & 15];
  }
  return key;
}

std::string SignPacket(const std::string& lines, const BoardKey& key) {
  unsigned char signature[crypto_sign_BYTES] = {};
  if (sodium_init() >= 0 && key.secret.size() == crypto_sign_SECRETKEYBYTES) {
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(lines.data()),
                         lines.size(), reinterpret_cast<const unsigned char*>(key.secret.data()));
  }
  std::string hex;
  static constexpr char kDigits[] = "0123456789abcdef";
  for (const unsigned char byte : signature) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return SealPacket(lines + "SIG\t" + hex + "\r\n");
}

std::string PacketLines(const std::string& league, const std::string& sender, uint64_t sequence,
                        const std::string& made, const std::string& board,
                        const std::vector<LeagueDog>& dogs, int version) {
  std::string lines = "ZARVO-LEAGUE\t" + std::to_string(version) + "\t" + league + "\t" + sender +
                      "\t" + std::to_string(sequence) + "\t" + made + "\r\nBOARD\t" + board +
                      "\r\n";
  for (const LeagueDog& dog : dogs) {
    lines += "DOG\t" + std::to_string(dog.races) + "\t" + std::to_string(dog.wins) + "\t" +
             dog.owner + "\t" + dog.dog + "\r\n";
  }
  return lines;
}

std::string ScorePacket(const std::string& league, const std::string& sender, uint64_t sequence,
                        const std::string& made, const std::string& board,
                        const std::vector<LeagueDog>& dogs, const BoardKey& key) {
  return SignPacket(PacketLines(league, sender, sequence, made, board, dogs), key);
}

std::string LeagueConfigFile(const LeagueSetup& setup) {
  std::string text = "; the league of barking boards\r\nLeague   " + setup.league +
                     "\r\nAddress  " + setup.address + "\r\nOutbound " + setup.outbound +
                     "\r\nInbound  " + setup.inbound + "\r\n";
  for (const LeagueMemberLine& member : setup.members) {
    text += "Member   " + member.address + " " + member.key + " " + member.name + "\r\n";
  }
  for (const std::string& link : setup.links) text += "Link     " + link + "\r\n";
  for (const std::string& line : setup.more_lines) text += line + "\r\n";
  return text;
}

int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  int port = -1;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  if (fd >= 0) close(fd);
  return port;
}

Binkd::Binkd(const std::string& directory, const std::string& address, const std::string& name,
             int port, const std::vector<BinkdLink>& links)
    : directory_(directory),
      config_(directory + "/binkd.conf"),
      outbound_(directory + "/outb"),
      inbound_(directory + "/inb"),
      port_(port) {
  for (const char* made : {"outb", "inb", "insecure", "partial"}) {
    fs::create_directories(directory + "/" + made);
  }
  const std::string zone = address.substr(0, address.find(':'));
  std::ofstream config(config_);
  config << "domain fidonet " << outbound_ << " " << zone << "\n"
         << "address " << address << "@fidonet\n"
         << "sysname \"" << name << "\"\nsysop \"The Sysop\"\nlocation \"Loopback\"\n"
         << "nodeinfo 115200,TCP,BINKP\n"
         << "iport " << port << "\n"
         << "inbound " << inbound_ << "\n"
         << "inbound-nonsecure " << directory << "/insecure\n"
         << "temp-inbound " << directory << "/partial\n"
         << "pid-file " << directory << "/binkd.pid\n"
         << "log " << directory << "/binkd.log\nloglevel 4\n";
  for (const BinkdLink& link : links) {
    config << "node " << link.address << "@fidonet 127.0.0.1:" << link.port << " " << link.password
           << "\n";
  }
}

Binkd::~Binkd() {
  if (server_ > 0) {
    kill(-server_, SIGTERM);
    if (Reap(server_, 5000) < 0) kill(-server_, SIGKILL);
  }
}

std::string Binkd::Log() const {
  std::ifstream in(directory_ + "/binkd.log");
  std::ostringstream text;
  text << in.rdbuf();
  std::ifstream out(directory_ + "/output");
  text << out.rdbuf();
  return text.str();
}

bool Binkd::Serve() {
  server_ = Spawn({kBinkd, "-s", "-q", config_}, directory_ + "/output");
  for (int tries = 0; tries < 250; ++tries) {
    if (Answers(port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int Binkd::Poll(const std::string& address, int timeout_ms) {
  return Reap(Spawn({kBinkd, "-p", "-q", "-P", address, config_}, directory_ + "/output"),
              timeout_ms);
}

}  // namespace host
