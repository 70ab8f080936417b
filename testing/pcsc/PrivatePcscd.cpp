/*
 * Runs a pcscd of its own as a child process inside a private mount namespace. Start checks for
 * the needed programs, lets Prepare create the directory, ports and reader configuration once,
 * then forks and polls until the log and the socket both show the daemon ready. Stop ends and
 * reaps the child, and the destructor calls it before deleting the directory. A positive pid_
 * means a child that has not been reaped yet, and Start, Stop and Running all go by it.
 */
#include "testing/pcsc/PrivatePcscd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace mxtest {

namespace {

constexpr const char* kVpcdDriver = "/usr/lib/pcsc/drivers/serial/libifdvpcd.so";

std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/sbin:/usr/bin:/sbin:/bin";
  // The sbin directories are added because an ordinary user's PATH often lacks them, and daemons
  // are commonly installed there.
  dirs += ":/usr/sbin:/sbin";
  std::stringstream ss(dirs);
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

// Tries a real bind on all interfaces and closes the socket again, so the port is probed but not
// reserved.
bool PortFree(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

// pcscd logs "daemon ready" before it creates its socket; a client is served
// only once a connection to the socket goes through.
bool SocketAccepts(const std::string& path) {
  sockaddr_un addr{};
  // The path and its terminating zero must both fit into sun_path, so a path of exactly that size
  // is refused.
  if (path.size() >= sizeof addr.sun_path) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

PrivatePcscd::PrivatePcscd(std::vector<std::string> friendlyNames) : names_(std::move(friendlyNames)) {}

PrivatePcscd::~PrivatePcscd() {
  Stop();
  // Setting MX_KEEP_PCSCD to any value keeps the directory, with log and configuration, for
  // inspection.
  if (!dir_.empty() && !std::getenv("MX_KEEP_PCSCD")) {
    std::error_code ec;
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor.
    std::filesystem::remove_all(dir_, ec);
  }
}

std::string PrivatePcscd::Unavailable() {
  if (FindProgram("pcscd").empty()) return "pcscd is not installed";
  if (FindProgram("unshare").empty()) return "unshare is not installed";
  if (access(kVpcdDriver, R_OK) != 0) return "the vpcd driver is not installed";
  return std::string();
}

// The second slot listens on the port after the first: an entry at 20000 has slot 1 at 20001.
// Before the ports are picked the result is 0.
uint16_t PrivatePcscd::Port(size_t entry, int slot) const {
  if (entry >= ports_.size()) return 0;
  return static_cast<uint16_t>(ports_[entry] + slot);
}

std::string PrivatePcscd::ReaderName(size_t entry, int slot) const {
  if (entry >= names_.size()) return std::string();
  return names_[entry] + (slot ? " 00 01" : " 00 00");
}

std::string PrivatePcscd::Log() const {
  return ReadFile(LogPath());
}

bool PrivatePcscd::Prepare(std::string* error) {
  // A restart keeps the directory, ports and configuration, so the socket path stays the same for
  // the client library.
  if (!dir_.empty()) return true;
  char pattern[] = "/tmp/mx-pcscd-XXXXXX";
  if (!mkdtemp(pattern)) {
    SetError(error, "cannot create a directory for pcscd");
    return false;
  }
  dir_ = pattern;
  mkdir((dir_ + "/run").c_str(), 0755);
  mkdir((dir_ + "/conf").c_str(), 0755);

  // Two consecutive free ports per entry, from a random start so that
  // parallel test processes rarely meet.
  std::random_device rd;
  std::mt19937 rng(rd() ^ static_cast<unsigned>(getpid()));
  // Clearing the lowest bit makes the start even: 33333 becomes 33332, and the pair is 33332 and
  // 33333. Steps of 2 keep later pairs from overlapping.
  uint16_t next = static_cast<uint16_t>(20000 + rng() % 30000) & 0xFFFE;
  for (size_t i = 0; i < names_.size(); ++i) {
    int tries = 0;
    while (!(PortFree(next) && PortFree(static_cast<uint16_t>(next + 1)))) {
      next = static_cast<uint16_t>(next + 2);
      if (next >= 60000) next = 20000;
      if (++tries > 2000) {
        SetError(error, "no free TCP ports for vpcd");
        return false;
      }
    }
    ports_.push_back(next);
    // The chosen pair is not held open and would still look free, so the next entry must start
    // beyond it.
    next = static_cast<uint16_t>(next + 2);
  }

  std::ofstream conf(dir_ + "/conf/vpcd");
  for (size_t i = 0; i < names_.size(); ++i) {
    conf << "FRIENDLYNAME \"" << names_[i] << "\"\n"
         << "DEVICENAME   /dev/null:" << ports_[i] << "\n"
         << "LIBPATH      " << kVpcdDriver << "\n"
         << "CHANNELID    " << ports_[i] << "\n\n";
  }
  if (!conf) {
    SetError(error, "cannot write the reader configuration");
    return false;
  }
  return true;
}

bool PrivatePcscd::Start(std::string* error) {
  if (pid_ > 0) return true;
  std::string why = Unavailable();
  if (!why.empty()) {
    SetError(error, why);
    return false;
  }
  if (!Prepare(error)) return false;
  setenv("PCSCLITE_CSOCK_NAME", SocketPath().c_str(), 1);
  // A killed pcscd can leave its socket and pid file behind; they are removed so that they don't
  // stand for a live daemon.
  unlink(SocketPath().c_str());
  unlink((dir_ + "/run/pcscd/pcscd.pid").c_str());

  std::string unshare = FindProgram("unshare");
  std::string pcscd = FindProgram("pcscd");
  // exec replaces the shell with pcscd, so the pid from fork stays the daemon's own and signals
  // and waitpid reach it directly. The paths come in as arguments and need no escaping in the
  // script.
  std::string script = "mount --bind \"$1\" /run && exec \"$2\" -f -i -c \"$3\"";
  std::string runDir = dir_ + "/run";
  std::string confDir = dir_ + "/conf";
  std::vector<std::string> args = {unshare, "-m", "--propagation", "private"};
  // An ordinary user may not mount; -r maps the user to root in a new user namespace, where the
  // bind mount is allowed.
  if (geteuid() != 0) args.insert(args.begin() + 1, "-r");
  for (const char* a : {"sh", "-c"}) args.push_back(a);
  args.push_back(script);
  // This fills $0, so that the run directory becomes $1, pcscd $2 and the configuration directory
  // $3.
  args.push_back("sh");
  args.push_back(runDir);
  args.push_back(pcscd);
  args.push_back(confDir);

  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must not change before execv.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int logFd = open(LogPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (logFd < 0) {
    SetError(error, "cannot open the pcscd log");
    return false;
  }
  // The log is appended to across restarts; this offset keeps an earlier run's "daemon ready" from
  // counting for this one.
  const size_t logStart = static_cast<size_t>(lseek(logFd, 0, SEEK_END));
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    close(logFd);
    SetError(error, "fork failed");
    return false;
  }
  if (pid == 0) {
    // pcscd must not outlive a test that crashes.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would follow; the changed
    // parent pid reveals that case.
    if (getppid() != parent) _exit(127);
    int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, 0);
    // The descriptors made by dup2 do not inherit close-on-exec, so output still reaches the log
    // after execv.
    dup2(logFd, 1);
    dup2(logFd, 2);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and stream buffers copied from the test process, which would
    // otherwise run or be written twice.
    _exit(127);
  }
  close(logFd);
  pid_ = pid;

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  for (;;) {
    std::string log = Log();
    if (log.size() > logStart && log.find("daemon ready", logStart) != std::string::npos &&
        SocketAccepts(SocketPath()))
      return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has reaped the child, so its pid may be reused; clearing it keeps Stop from
      // signalling another process.
      pid_ = -1;
      SetError(error, "pcscd ended at start:\n" + log.substr(logStart < log.size() ? logStart : 0));
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // Stopping also clears pid_, so a later Start can try again.
      Stop();
      SetError(error, "pcscd did not get ready:\n" + log);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void PrivatePcscd::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  for (;;) {
    pid_t r = waitpid(pid_, &status, WNOHANG);
    // A negative result means there is no child left to wait for, so the loop ends as it does
    // after reaping.
    if (r == pid_ || r < 0) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      // SIGKILL cannot be caught or ignored, so this wait may block without a deadline.
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
}

}  // namespace mxtest
