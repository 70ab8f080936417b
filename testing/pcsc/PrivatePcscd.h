// A pcscd of the test's own, never the system's: its socket lives in a
// private directory (the client library finds it through
// PCSCLITE_CSOCK_NAME), its reader configuration lists only vpcd readers on
// ports picked for it, and it runs in the foreground as a child that dies
// with the test process.
//
// pcscd always puts its socket and pid file under /run/pcscd, so it runs in
// a mount namespace of its own ("unshare -m") in which a private directory
// is mounted over /run; its socket is then <dir>/run/pcscd/pcscd.comm.
//
// Each vpcd entry gives two readers, "<name> 00 00" and "<name> 00 01", on
// the ports Port(entry, 0) and Port(entry, 1). Use one entry: the vpcd driver
// keeps its slots by slot number, so a second entry in the same pcscd takes
// over the first one's slots and the first one never sees a card.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mxtest {

class PrivatePcscd {
 public:
  // One vpcd entry per friendly name.
  explicit PrivatePcscd(std::vector<std::string> friendlyNames = {"Test CardMan"});
  ~PrivatePcscd();
  PrivatePcscd(const PrivatePcscd&) = delete;
  PrivatePcscd& operator=(const PrivatePcscd&) = delete;

  // Empty when this machine can run a private pcscd with vpcd, else why not.
  static std::string Unavailable();

  // Creates the directory and configuration (first time), points
  // PCSCLITE_CSOCK_NAME at the private socket and starts pcscd; waits until
  // it has added its readers and takes connections on its socket. The client
  // library reads PCSCLITE_CSOCK_NAME once per process, so one process uses
  // one PrivatePcscd (it can be stopped and started again on the same
  // socket). pcscd is killed when the thread that started it ends (and with
  // the process): start it from the main thread.
  bool Start(std::string* error = nullptr);
  // Terminates pcscd (SIGTERM, then SIGKILL) and reaps it.
  void Stop();
  bool Running() const { return pid_ > 0; }

  const std::string& Directory() const { return dir_; }
  std::string SocketPath() const { return dir_ + "/run/pcscd/pcscd.comm"; }
  std::string LogPath() const { return dir_ + "/pcscd.log"; }
  uint16_t Port(size_t entry, int slot = 0) const;
  std::string ReaderName(size_t entry, int slot = 0) const;
  // The log pcscd wrote so far.
  std::string Log() const;

 private:
  bool Prepare(std::string* error);

  std::vector<std::string> names_;
  std::string dir_;
  std::vector<uint16_t> ports_;
  pid_t pid_ = -1;
};

}  // namespace mxtest
