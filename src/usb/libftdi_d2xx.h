#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "usb/d2xx.h"

struct ftdi_context;

namespace orvel {

// Real FTDI adapters through libftdi1 (and libusb below it).
class LibFtdiD2xx final : public D2xx {
 public:
  LibFtdiD2xx() = default;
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
    std::uint32_t type = FT_DEVICE_UNKNOWN;
    std::uint32_t usbId = 0;
    std::string serialNumber;
    std::string description;
  };
  struct Opened {
    ftdi_context* context = nullptr;
    std::uint32_t index = 0;
    std::uint32_t baudRate = 9600;
    std::uint32_t readTimeout = 0;
    // When the last byte written will have left the line at the set baud rate.
    std::chrono::steady_clock::time_point drainedAt{};
  };

  Opened* Find(FT_HANDLE handle);

  ftdi_context* lister_ = nullptr;
  std::vector<Listed> listed_;
  std::map<FT_HANDLE, Opened> opened_;
  FT_HANDLE nextHandle_ = 1;
};

}  // namespace orvel
