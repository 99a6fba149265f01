/*
 * Plays the D2xx adapter calls against a scripted device list for tests. Every call first goes
 * through Call, which appends a line to calls and lets an entry in failures end it before any
 * other check runs. Calls on a handle go through OnHandle, which records the device index (or -1)
 * and resolves the handle. open_ maps each open handle to a position in devices; flags, lookups
 * and the one-holder rule all read it, and handles count up from 0x100 without reuse.
 */
#include "usb/test_d2xx.h"

#include <algorithm>
#include <cstring>

namespace orvel {

namespace {

// Vendor and product of an FT232R as the id field gives them.
constexpr std::uint32_t kFtdiUsbId = 0x04036001;

// Copies at most size - 1 characters and always terminates: a 20-character serial into 16 bytes
// keeps 15 plus the NUL. A null out is skipped, as the optional fields allow.
void CopyText(const std::string& text, char* out, int size) {
  if (out == nullptr) return;
  const auto n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

FT_STATUS TestD2xx::Call(const char* name, const std::string& args) {
  // Recorded before the failure check, so a call answered by an injected failure still shows in
  // calls.
  calls.push_back(args.empty() ? std::string(name) : std::string(name) + " " + args);
  const auto failure = failures.find(name);
  return failure == failures.end() ? FT_OK : failure->second;
}

int TestD2xx::IndexOf(FT_HANDLE handle) const {
  const auto it = open_.find(handle);
  return it == open_.end() ? -1 : static_cast<int>(it->second);
}

FT_STATUS TestD2xx::OnHandle(const char* name, FT_HANDLE handle, Device** device, const std::string& more) {
  // An unknown handle is recorded as "-1", so tests can see calls made on closed handles.
  const std::string args = std::to_string(IndexOf(handle)) + (more.empty() ? "" : " " + more);
  if (const auto status = Call(name, args); status != FT_OK) return status;
  *device = DeviceOf(handle);
  // An injected failure returns before *device is set, so callers must return on any status other
  // than FT_OK.
  return *device != nullptr ? FT_OK : FT_INVALID_HANDLE;
}

TestD2xx::Device* TestD2xx::DeviceOf(FT_HANDLE handle) {
  const int index = IndexOf(handle);
  // The pointer points into devices and lasts only until the vector reallocates.
  return index < 0 ? nullptr : &devices[static_cast<std::size_t>(index)];
}

FT_STATUS TestD2xx::FT_CreateDeviceInfoList(std::uint32_t* numDevices) {
  if (const auto status = Call("FT_CreateDeviceInfoList", ""); status != FT_OK) return status;
  // Checked after Call, so an injected failure takes precedence over listStatus; on either failure
  // *numDevices is left as it was.
  if (listStatus != FT_OK) return listStatus;
  *numDevices = static_cast<std::uint32_t>(devices.size());
  return FT_OK;
}

FT_STATUS TestD2xx::FT_GetDeviceInfoDetail(std::uint32_t index, std::uint32_t* flags, std::uint32_t* type,
                                           std::uint32_t* id, std::uint32_t* locId, char* serialNumber,
                                           char* description, FT_HANDLE* handle) {
  if (const auto status = Call("FT_GetDeviceInfoDetail", std::to_string(index)); status != FT_OK)
    return status;
  if (index >= devices.size()) return FT_DEVICE_NOT_FOUND;
  const Device& device = devices[index];
  if (device.infoStatus != FT_OK) return device.infoStatus;
  // Open means some handle in open_ maps to this index, so FT_Close clears the flag.
  const auto mine =
      std::find_if(open_.begin(), open_.end(), [index](const auto& h) { return h.second == index; });
  if (flags) *flags = mine != open_.end() ? FT_FLAGS_OPENED : 0;
  if (type) *type = device.type;
  // Every device reports the same id, whatever its type.
  if (id) *id = kFtdiUsbId;
  if (locId) *locId = device.locId;
  CopyText(device.serialNumber, serialNumber, kFtSerialNumberSize);
  CopyText(device.description, description, kFtDescriptionSize);
  if (handle) *handle = mine != open_.end() ? mine->first : 0;
  return FT_OK;
}

FT_STATUS TestD2xx::FT_Open(int deviceNumber, FT_HANDLE* handle) {
  if (const auto status = Call("FT_Open", std::to_string(deviceNumber)); status != FT_OK) return status;
  if (deviceNumber < 0 || static_cast<std::size_t>(deviceNumber) >= devices.size())
    return FT_DEVICE_NOT_FOUND;
  const auto index = static_cast<std::size_t>(deviceNumber);
  Device& device = devices[index];
  if (device.openStatus != FT_OK) return device.openStatus;
  // opens counts only successful opens. With opensAllowed 1, the first open succeeds; after a
  // close, the second is refused because opens is 1.
  if (device.opensAllowed >= 0 && device.opens >= device.opensAllowed) return FT_DEVICE_NOT_OPENED;
  // One holder at a time, as the driver allows.
  if (std::any_of(open_.begin(), open_.end(), [index](const auto& h) { return h.second == index; }))
    return FT_DEVICE_NOT_OPENED;
  // Incremented only after every check passes, so refused opens never use up opensAllowed.
  ++device.opens;
  *handle = nextHandle_++;
  open_[*handle] = index;
  return FT_OK;
}

FT_STATUS TestD2xx::FT_Close(FT_HANDLE handle) {
  Device* device = nullptr;
  if (const auto status = OnHandle("FT_Close", handle, &device); status != FT_OK) return status;
  ++device->closes;
  open_.erase(handle);
  return FT_OK;
}

FT_STATUS TestD2xx::FT_SetBaudRate(FT_HANDLE handle, std::uint32_t baudRate) {
  Device* device = nullptr;
  if (const auto status = OnHandle("FT_SetBaudRate", handle, &device); status != FT_OK) return status;
  device->baudRate = baudRate;
  return FT_OK;
}

FT_STATUS TestD2xx::FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength,
                                              std::uint8_t stopBits, std::uint8_t parity) {
  Device* device = nullptr;
  if (const auto status = OnHandle("FT_SetDataCharacteristics", handle, &device); status != FT_OK)
    return status;
  device->wordLength = wordLength;
  device->stopBits = stopBits;
  device->parity = parity;
  return FT_OK;
}

FT_STATUS TestD2xx::FT_SetFlowControl(FT_HANDLE handle, std::uint16_t flowControl, std::uint8_t xon,
                                      std::uint8_t xoff) {
  Device* device = nullptr;
  if (const auto status = OnHandle("FT_SetFlowControl", handle, &device); status != FT_OK) return status;
  device->flowControl = flowControl;
  device->xon = xon;
  device->xoff = xoff;
  return FT_OK;
}

FT_STATUS TestD2xx::FT_SetTimeouts(FT_HANDLE handle, std::uint32_t readTimeout, std::uint32_t writeTimeout) {
  Device* device = nullptr;
  if (const auto status = OnHandle("FT_SetTimeouts", handle, &device); status != FT_OK) return status;
  device->readTimeout = readTimeout;
  device->writeTimeout = writeTimeout;
  return FT_OK;
}

FT_STATUS TestD2xx::FT_GetStatus(FT_HANDLE handle, std::uint32_t* rxBytes, std::uint32_t* txBytes,
                                 std::uint32_t* eventStatus) {
  Device* device = nullptr;
  if (const auto status = OnHandle("FT_GetStatus", handle, &device); status != FT_OK) return status;
  *rxBytes = 0;
  *eventStatus = 0;
  *txBytes = device->drainPolls > 0 ? 1 : 0;
  // With drainPolls 2, successive polls report 1, 1, then 0, and stay at 0.
  if (device->drainPolls > 0) --device->drainPolls;
  return FT_OK;
}

FT_STATUS TestD2xx::FT_Write(FT_HANDLE handle, const std::uint8_t* buffer, std::uint32_t bytesToWrite,
                             std::uint32_t* bytesWritten) {
  Device* device = nullptr;
  if (const auto status = OnHandle("FT_Write", handle, &device, std::to_string(bytesToWrite));
      status != FT_OK)
    return status;
  auto n = bytesToWrite;
  // With writeLimit 3, a write of 5 reports 3 written and the peer gets only the first 3 bytes;
  // calls still records the requested 5.
  if (device->writeLimit >= 0) n = std::min(n, static_cast<std::uint32_t>(device->writeLimit));
  if (device->peer != nullptr && n > 0) device->peer->Receive(buffer, n);
  *bytesWritten = n;
  return FT_OK;
}

FT_STATUS TestD2xx::FT_Read(FT_HANDLE handle, std::uint8_t* buffer, std::uint32_t bytesToRead,
                            std::uint32_t* bytesReturned) {
  Device* device = nullptr;
  if (const auto status = OnHandle("FT_Read", handle, &device, std::to_string(bytesToRead)); status != FT_OK)
    return status;
  std::vector<std::uint8_t> got;
  // Without a peer, every read comes back empty.
  if (device->peer != nullptr) got = device->peer->TakeOutput(bytesToRead);
  std::copy(got.begin(), got.end(), buffer);
  *bytesReturned = static_cast<std::uint32_t>(got.size());
  // Instead of waiting, a short read hands the device's read time-out to readTimedOut and still
  // answers FT_OK.
  if (got.size() < bytesToRead && readTimedOut) readTimedOut(device->readTimeout);
  return FT_OK;
}

FT_STATUS TestD2xx::FT_SetBitMode(FT_HANDLE handle, std::uint8_t mask, std::uint8_t mode) {
  Device* device = nullptr;
  if (const auto status = OnHandle("FT_SetBitMode", handle, &device); status != FT_OK) return status;
  // Mask 0xF3 with mode 0x20 is stored as 0xF320.
  device->bitModes.push_back(static_cast<std::uint16_t>((mask << 8) | mode));
  return FT_OK;
}

}  // namespace orvel
