/*
 * Implements the transport over a SimUnit: writes go straight into the unit and reads drain its
 * reply queue. Each call also updates the public counters or adds a line to the optional event
 * log, so tests can check the order of calls.
 */
#include "sim/sim_transport.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace orvel::sim {

int SimTransport::EnumeratePorts(int max, std::int32_t* ports_out) {
  int count = 0;
  for (auto p : ports) {
    if (count >= max) break;
    ports_out[count++] = p;
  }
  return count;
}

// Each call counts as an open and records its port, even when openFails makes it return
// InvalidLinkHandle; a good open always returns nextHandle.
LinkHandleValue SimTransport::OpenLink(std::uint32_t port, int baud) {
  ++opens;
  openedPorts.push_back(port);
  if (log_) log_->Add("open " + std::to_string(port) + " " + std::to_string(baud));
  return openFails ? InvalidLinkHandle : nextHandle;
}

void SimTransport::CloseLink(LinkHandleValue handle) {
  ++closes;
  if (log_) log_->Add("close " + std::to_string(handle));
}

int SimTransport::LinkWrite(LinkHandleValue /*handle*/, const std::uint8_t* bytes, int n) {
  if (log_) log_->Add("write " + testing::HexBytes(bytes, n));
  unit_.Receive(bytes, static_cast<std::size_t>(n));
  return LinkOk;
}

int SimTransport::LinkRead(LinkHandleValue /*handle*/, std::uint8_t* buffer, int n) {
  const auto got = unit_.TakeOutput(static_cast<std::size_t>(std::max(n, 0)));
  if (!got.empty()) std::memcpy(buffer, got.data(), got.size());
  const int count = static_cast<int>(got.size());
  // A short read stands for one that waited out its time-out, so the fake clock moves on by
  // kLinkReadTimeoutMs; a full read costs no time.
  if (count < n && clock_) clock_->Advance(kLinkReadTimeoutMs);
  if (log_) log_->Add("read " + std::to_string(n) + " -> " + std::to_string(count));
  return count;
}

int SimTransport::SetLinkPin(LinkHandleValue /*handle*/, std::uint8_t mask, std::uint8_t value) {
  if (log_) log_->Add("pin " + std::to_string(mask) + "/" + std::to_string(value));
  return pinResult;
}

}  // namespace orvel::sim
