#include "testing/pcsc/VpcdCard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace mxtest {

namespace {
constexpr uint8_t kPowerOff = 0;
constexpr uint8_t kPowerOn = 1;
constexpr uint8_t kReset = 2;
constexpr uint8_t kAtr = 4;
}  // namespace

bool VpcdCard::Insert(int timeoutMs) {
  if (fd_ >= 0) return true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port_);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      fd_ = fd;
      ended_ = false;
      thread_ = std::thread([this] { Serve(); });
      return true;
    }
    close(fd);
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void VpcdCard::Remove() {
  if (fd_ < 0) return;
  shutdown(fd_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  close(fd_);
  fd_ = -1;
}

bool VpcdCard::ReadExact(uint8_t* buffer, size_t n) {
  size_t got = 0;
  while (got < n) {
    // The driver writes a frame's length and its bytes separately, so it
    // waits for our ACK of the length before sending the rest; a delayed ACK
    // costs 40 ms per command. Quick-ack mode ends after a while: renew it.
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    ssize_t r = recv(fd_, buffer + got, n - got, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

bool VpcdCard::Send(const std::vector<uint8_t>& payload) {
  if (payload.size() > 0xFFFF) return false;
  std::vector<uint8_t> frame;
  frame.reserve(payload.size() + 2);
  frame.push_back(static_cast<uint8_t>(payload.size() >> 8));
  frame.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
  frame.insert(frame.end(), payload.begin(), payload.end());
  size_t sent = 0;
  while (sent < frame.size()) {
    ssize_t r = send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    sent += static_cast<size_t>(r);
  }
  return true;
}

void VpcdCard::Serve() {
  bool poweredJustNow = false;
  for (;;) {
    uint8_t head[2];
    if (!ReadExact(head, 2)) break;
    size_t length = (static_cast<size_t>(head[0]) << 8) | head[1];
    std::vector<uint8_t> payload(length);
    if (length && !ReadExact(payload.data(), length)) break;

    std::vector<uint8_t> answer;
    bool gone = false;
    {
      std::lock_guard<std::mutex> lock(cardMutex_);
      if (!card_.Present()) {
        gone = true;
      } else if (length == 1) {
        switch (payload[0]) {
          case kPowerOn:
          case kReset:
            ++powerOns_;
            poweredJustNow = true;
            continue;
          case kPowerOff:
            poweredJustNow = false;
            continue;
          case kAtr:
            ++atrRequests_;
            // vpcd takes an empty ATR for a pulled card, and refuses one
            // longer than an ATR can be without pulling it: the power-up
            // fails and the card stays, mute.
            if (poweredJustNow && muteAfterPowerOn_)
              answer.assign(40, 0x3B);
            else
              answer = card_.Atr();
            poweredJustNow = false;
            break;
          default:
            continue;  // unknown control: no answer expected
        }
      } else {
        ++apdus_;
        poweredJustNow = false;
        answer = card_.Transmit(payload.data(), payload.size());
        // No answer: the card is gone. vpcd would wait for ever on a card
        // that stays silent, so a pulled card closes its connection.
        if (answer.empty()) gone = true;
      }
    }
    if (gone || !Send(answer)) break;
  }
  ended_ = true;
  shutdown(fd_, SHUT_RDWR);
}

}  // namespace mxtest
