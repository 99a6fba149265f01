#pragma once

#include <cstdint>
#include <string_view>

#include "link/transport.h"
#include "platform/clock.h"
#include "usb/d2xx.h"

namespace orvel {

static_assert(!kUsbBuild || InvalidLinkHandle == 0, "the USB build's closed link is handle 0");

// The identifier of the adapter with this serial number: the same on every query, below 2^31 because the
// port box's text is read back as a signed number, and different for different adapters in practice.
std::uint32_t AdapterIdOf(std::string_view serialNumber);

// The link over an FTDI USB adapter. Ports are adapters named by their AdapterId; the adapter's CBUS0
// pin is the pin of the link sequence and the remote keys.
class UsbTransport final : public Transport {
 public:
  UsbTransport(D2xx& devices, Clock& clock) : devices_(devices), clock_(clock) {}

  // FT_OK and *id when the device at this index is an adapter we accept and its identifier was read.
  FT_STATUS QueryAdapter(std::uint32_t index, std::uint32_t* id);

  // The accepted adapters in device order; each is opened and closed once to read its identifier.
  int EnumeratePorts(int max, std::int32_t* ids) override;
  // Lists anew and opens the first adapter with this identifier: baud, 8N1, no flow control, reads that
  // give up after 2500 ms, writes without time-out. 0 when there is none or it cannot be opened.
  LinkHandleValue OpenLink(std::uint32_t id, int baud) override;
  // Waits until every byte written has left, pauses 150 ms, closes.
  void CloseLink(LinkHandleValue handle) override;
  int LinkWrite(LinkHandleValue handle, const std::uint8_t* bytes, int n) override;
  int LinkRead(LinkHandleValue handle, std::uint8_t* buffer, int n) override;
  // CBUS bit-bang: the mask in the high nibble makes those pins outputs, value gives their levels.
  int SetLinkPin(LinkHandleValue handle, std::uint8_t mask, std::uint8_t value) override;

 private:
  // Like EnumeratePorts, with each adapter's device index beside its identifier.
  int ListAdapters(int max, std::uint32_t* ids, std::uint32_t* indexes);

  D2xx& devices_;
  Clock& clock_;
};

// OpenLink looks for the adapter among this many accepted ones.
inline constexpr int kMaxOpenableAdapters = 20;

}  // namespace orvel
