#include "usb/usb_transport.h"

#include <algorithm>
#include <array>
#include <vector>

namespace orvel {

namespace {

// Handles travel through the program as the link handle; both are 32 bits.
FT_HANDLE FtHandle(LinkHandleValue handle) {
  return static_cast<FT_HANDLE>(handle);
}

bool Accepted(std::uint32_t type) {
  return type == FT_DEVICE_232R || type == FT_DEVICE_X_SERIES;
}

}  // namespace

std::uint32_t AdapterIdOf(std::string_view serialNumber) {
  // FNV-1a: small, fixed for all time, and it spreads the factory serial numbers well.
  std::uint32_t hash = 2166136261u;
  for (const char c : serialNumber) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return hash & 0x7FFFFFFFu;
}

FT_STATUS UsbTransport::QueryAdapter(std::uint32_t index, std::uint32_t* id) {
  std::uint32_t type = FT_DEVICE_UNKNOWN;
  FT_STATUS status =
      devices_.FT_GetDeviceInfoDetail(index, nullptr, &type, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (status != FT_OK) return status;
  if (!Accepted(type)) return FT_NOT_SUPPORTED;

  FT_HANDLE handle = 0;
  status = devices_.FT_Open(static_cast<int>(index), &handle);
  if (status != FT_OK) return status;
  // Asked again now that the adapter is ours: the list gives no serial number for a device that
  // another program held when the list was taken.
  std::array<char, kFtSerialNumberSize> serial{};
  status = devices_.FT_GetDeviceInfoDetail(index, nullptr, nullptr, nullptr, nullptr, serial.data(), nullptr,
                                           nullptr);
  serial.back() = '\0';
  if (status == FT_OK) {
    const std::string_view text(serial.data());
    if (text.empty()) {
      status = FT_OTHER_ERROR;
    } else if (id != nullptr) {
      *id = AdapterIdOf(text);
    }
  }
  devices_.FT_Close(handle);
  return status;
}

int UsbTransport::ListAdapters(int max, std::uint32_t* ids, std::uint32_t* indexes) {
  std::uint32_t devices = 0;
  if (devices_.FT_CreateDeviceInfoList(&devices) != FT_OK) devices = 0;
  int count = 0;
  for (std::uint32_t index = 0; index < devices && count < max; ++index) {
    std::uint32_t id = 0;
    if (QueryAdapter(index, &id) != FT_OK) continue;
    ids[count] = id;
    if (indexes != nullptr) indexes[count] = index;
    ++count;
  }
  return count;
}

int UsbTransport::EnumeratePorts(int max, std::int32_t* ids) {
  if (max <= 0 || ids == nullptr) return 0;
  std::vector<std::uint32_t> found(static_cast<std::size_t>(max));
  const int count = ListAdapters(max, found.data(), nullptr);
  // Identifiers stay below 2^31, so they fit the port list's signed slots unchanged.
  std::transform(found.begin(), found.begin() + count, ids,
                 [](std::uint32_t id) { return static_cast<std::int32_t>(id); });
  return count;
}

LinkHandleValue UsbTransport::OpenLink(std::uint32_t id, int baud) {
  std::array<std::uint32_t, kMaxOpenableAdapters> ids{}, indexes{};
  const int count = ListAdapters(kMaxOpenableAdapters, ids.data(), indexes.data());
  const auto found = std::find(ids.begin(), ids.begin() + count, id);
  if (found == ids.begin() + count) return InvalidLinkHandle;

  FT_HANDLE handle = 0;
  const auto index = indexes[static_cast<std::size_t>(found - ids.begin())];
  if (devices_.FT_Open(static_cast<int>(index), &handle) != FT_OK) return InvalidLinkHandle;
  // A setter that fails goes unnoticed here; the exchange then fails at its read.
  devices_.FT_SetBaudRate(handle, static_cast<std::uint32_t>(baud));
  devices_.FT_SetDataCharacteristics(handle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE);
  devices_.FT_SetFlowControl(handle, FT_FLOW_NONE, 0, 0);
  devices_.FT_SetTimeouts(handle, kLinkReadTimeoutMs, 0);
  return static_cast<LinkHandleValue>(handle);
}

void UsbTransport::CloseLink(LinkHandleValue handle) {
  // Let every byte written leave the adapter before it goes.
  for (;;) {
    std::uint32_t rx = 0, tx = 0, events = 0;
    if (devices_.FT_GetStatus(FtHandle(handle), &rx, &tx, &events) != FT_OK || tx == 0) break;
  }
  clock_.Sleep(kCloseSettleMs);
  devices_.FT_Close(FtHandle(handle));
}

int UsbTransport::LinkWrite(LinkHandleValue handle, const std::uint8_t* bytes, int n) {
  if (n < 0 || (n > 0 && bytes == nullptr)) return LinkCallFailed;
  std::uint32_t written = 0;
  int result = LinkOk;
  if (devices_.FT_Write(FtHandle(handle), bytes, static_cast<std::uint32_t>(n), &written) != FT_OK)
    result = LinkCallFailed;
  // Checked after the failure, so a failed call that wrote too little reports the short write.
  if (written != static_cast<std::uint32_t>(n)) result = LinkShortWrite;
  return result;
}

int UsbTransport::LinkRead(LinkHandleValue handle, std::uint8_t* buffer, int n) {
  if (n < 0 || (n > 0 && buffer == nullptr)) return LinkCallFailed;
  std::uint32_t got = 0;
  if (devices_.FT_Read(FtHandle(handle), buffer, static_cast<std::uint32_t>(n), &got) != FT_OK)
    return LinkCallFailed;
  return static_cast<int>(std::min(got, static_cast<std::uint32_t>(n)));
}

int UsbTransport::SetLinkPin(LinkHandleValue handle, std::uint8_t mask, std::uint8_t value) {
  const auto pins = static_cast<std::uint8_t>(((mask << 4) | (value & 0x0F)) & 0xFF);
  return devices_.FT_SetBitMode(FtHandle(handle), pins, FT_BITMODE_CBUS_BITBANG) == FT_OK ? LinkOk
                                                                                          : LinkCallFailed;
}

}  // namespace orvel
