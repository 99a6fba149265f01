#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "usb/d2xx.h"

struct ftdi_context;

namespace orvel {

// Real FTDI adapters through libftdi1 (and libusb below it). An adapter is taken from the kernel's serial
// driver while it is open and given back when it is closed; one whose kernel serial port another program
// holds is not opened at all. usbDevices and devFolder are where sysfs lists USB devices and where the
// device nodes live; tests point them elsewhere.
class LibFtdiD2xx final : public D2xx {
 public:
  explicit LibFtdiD2xx(std::filesystem::path usbDevices = "/sys/bus/usb/devices",
                       std::filesystem::path devFolder = "/dev")
      : usbDevices_(std::move(usbDevices)), devFolder_(std::move(devFolder)) {}
  ~LibFtdiD2xx() override;
  LibFtdiD2xx(const LibFtdiD2xx&) = delete;
  LibFtdiD2xx& operator=(const LibFtdiD2xx&) = delete;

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

 private:
  // One device as the last list saw it.
  struct Listed {
    std::uint8_t bus = 0;
    std::uint8_t address = 0;
    // Its name in sysfs: bus and port path, e.g. "1-1.2".
    std::string sysfsName;
    std::uint32_t type = FT_DEVICE_UNKNOWN;
    std::uint32_t usbId = 0;
    std::string serialNumber;
    std::string description;
  };
  // An open adapter, known by its bus location: a new list may put it at another index.
  struct Opened {
    ftdi_context* context = nullptr;
    std::uint8_t bus = 0;
    std::uint8_t address = 0;
    std::uint32_t baudRate = 9600;
    std::uint32_t readTimeout = 0;
    // When the last byte written will have left the line at the set baud rate.
    std::chrono::steady_clock::time_point drainedAt{};
  };

  Opened* Find(FT_HANDLE handle);
  // Our open handle of the listed device, or opened_.end().
  std::map<FT_HANDLE, Opened>::iterator HandleOf(const Listed& device);

  std::filesystem::path usbDevices_;
  std::filesystem::path devFolder_;
  ftdi_context* lister_ = nullptr;
  std::vector<Listed> listed_;
  std::map<FT_HANDLE, Opened> opened_;
  FT_HANDLE nextHandle_ = 1;
};

}  // namespace orvel
