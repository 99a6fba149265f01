#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "usb/d2xx.h"

namespace orvel {

// What sits on the serial side of a scripted adapter: it takes the bytes written to the adapter and
// hands out the bytes the adapter received.
class AdapterPeer {
 public:
  virtual ~AdapterPeer() = default;
  virtual void Receive(const std::uint8_t* bytes, std::size_t n) = 0;
  virtual std::vector<std::uint8_t> TakeOutput(std::size_t max) = 0;
};

// Scripted adapters for tests: a device list to edit at will, failures to inject per call, and a
// record of what the program asked of each device. Nothing waits: a read that comes up short reports
// its time-out through readTimedOut.
class TestD2xx final : public D2xx {
 public:
  struct Device {
    std::uint32_t type = FT_DEVICE_232R;
    std::string serialNumber;
    std::string description;
    std::uint32_t locId = 0;
    AdapterPeer* peer = nullptr;
    // Answers of the per-device calls.
    FT_STATUS infoStatus = FT_OK;
    FT_STATUS openStatus = FT_OK;
    // After this many opens FT_Open refuses, as when another program took the device; negative: never.
    int opensAllowed = -1;
    // How many FT_GetStatus calls still see bytes in the transmit queue.
    int drainPolls = 0;
    // At most this many bytes go out per FT_Write; negative: all.
    int writeLimit = -1;

    // What the program set; values never set stay out of any valid range.
    std::uint32_t baudRate = 0;
    std::uint8_t wordLength = 0, stopBits = 0xFF, parity = 0xFF;
    std::uint16_t flowControl = 0xFFFF;
    std::uint8_t xon = 0, xoff = 0;
    std::uint32_t readTimeout = 0, writeTimeout = 0xFFFFFFFF;
    // Every FT_SetBitMode as (mask << 8) | mode.
    std::vector<std::uint16_t> bitModes;
    int opens = 0;
    int closes = 0;
  };

  FT_STATUS FT_CreateDeviceInfoList(std::uint32_t* numDevices) override;
  FT_STATUS FT_GetDeviceInfoDetail(std::uint32_t index, std::uint32_t* flags, std::uint32_t* type,
                                   std::uint32_t* id, std::uint32_t* locId, char* serialNumber,
                                   char* description, FT_HANDLE* handle) override;
  FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) override;
  FT_STATUS FT_Close(FT_HANDLE handle) override;
  FT_STATUS FT_SetBaudRate(FT_HANDLE handle, std::uint32_t baudRate) override;
  FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength, std::uint8_t stopBits,
                                      std::uint8_t parity) override;
  FT_STATUS FT_SetFlowControl(FT_HANDLE handle, std::uint16_t flowControl, std::uint8_t xon,
                              std::uint8_t xoff) override;
  FT_STATUS FT_SetTimeouts(FT_HANDLE handle, std::uint32_t readTimeout, std::uint32_t writeTimeout) override;
  FT_STATUS FT_GetStatus(FT_HANDLE handle, std::uint32_t* rxBytes, std::uint32_t* txBytes,
                         std::uint32_t* eventStatus) override;
  FT_STATUS FT_Write(FT_HANDLE handle, const std::uint8_t* buffer, std::uint32_t bytesToWrite,
                     std::uint32_t* bytesWritten) override;
  FT_STATUS FT_Read(FT_HANDLE handle, std::uint8_t* buffer, std::uint32_t bytesToRead,
                    std::uint32_t* bytesReturned) override;
  FT_STATUS FT_SetBitMode(FT_HANDLE handle, std::uint8_t mask, std::uint8_t mode) override;

  // The attached devices; the index of a call is the position here.
  std::vector<Device> devices;
  // What FT_CreateDeviceInfoList answers.
  FT_STATUS listStatus = FT_OK;
  // A call named here (e.g. "FT_Read") answers this status and does nothing else.
  std::map<std::string, FT_STATUS, std::less<>> failures;
  // Called with the read time-out in force when a read returns fewer bytes than asked.
  std::function<void(std::uint32_t ms)> readTimedOut;
  // Every call in order, with its device index: "FT_Open 2", "FT_Write 1 4", "FT_Close 2".
  std::vector<std::string> calls;

  // The device behind an open handle, or null.
  Device* DeviceOf(FT_HANDLE handle);
  int OpenHandles() const { return static_cast<int>(open_.size()); }

 private:
  // Records the call; a failure injected for it is returned, else FT_OK.
  FT_STATUS Call(const char* name, const std::string& args);
  // Records a call on a handle; FT_OK with *device set when the handle is open and no failure is injected.
  FT_STATUS OnHandle(const char* name, FT_HANDLE handle, Device** device, const std::string& more = "");
  // The device index of an open handle, or -1.
  int IndexOf(FT_HANDLE handle) const;

  std::map<FT_HANDLE, std::size_t> open_;
  FT_HANDLE nextHandle_ = 0x100;
};

}  // namespace orvel
