#pragma once

#include <cstdint>

namespace orvel {

// The USB adapter seen through the calls of FTDI's D2XX driver library: the twelve the program needs,
// declared here in our own words. Backends: libftdi1 for real adapters, and a scripted one for tests.

using FT_STATUS = std::uint32_t;
// An open adapter; 0 is never a valid one, so that it can stand for "no link".
using FT_HANDLE = std::uint32_t;

inline constexpr FT_STATUS FT_OK = 0;
inline constexpr FT_STATUS FT_INVALID_HANDLE = 1;
inline constexpr FT_STATUS FT_DEVICE_NOT_FOUND = 2;
inline constexpr FT_STATUS FT_DEVICE_NOT_OPENED = 3;
inline constexpr FT_STATUS FT_IO_ERROR = 4;
inline constexpr FT_STATUS FT_INSUFFICIENT_RESOURCES = 5;
inline constexpr FT_STATUS FT_INVALID_PARAMETER = 6;
inline constexpr FT_STATUS FT_INVALID_BAUD_RATE = 7;
inline constexpr FT_STATUS FT_NOT_SUPPORTED = 17;
inline constexpr FT_STATUS FT_OTHER_ERROR = 18;

// Device types as FT_GetDeviceInfoDetail reports them.
inline constexpr std::uint32_t FT_DEVICE_BM = 0;
inline constexpr std::uint32_t FT_DEVICE_AM = 1;
inline constexpr std::uint32_t FT_DEVICE_UNKNOWN = 3;
inline constexpr std::uint32_t FT_DEVICE_2232C = 4;
inline constexpr std::uint32_t FT_DEVICE_232R = 5;
inline constexpr std::uint32_t FT_DEVICE_2232H = 6;
inline constexpr std::uint32_t FT_DEVICE_4232H = 7;
inline constexpr std::uint32_t FT_DEVICE_232H = 8;
inline constexpr std::uint32_t FT_DEVICE_X_SERIES = 9;

// Bit of the flags word: the device is open.
inline constexpr std::uint32_t FT_FLAGS_OPENED = 1;

// Line settings.
inline constexpr std::uint8_t FT_BITS_7 = 7;
inline constexpr std::uint8_t FT_BITS_8 = 8;
inline constexpr std::uint8_t FT_STOP_BITS_1 = 0;
inline constexpr std::uint8_t FT_STOP_BITS_2 = 2;
inline constexpr std::uint8_t FT_PARITY_NONE = 0;
inline constexpr std::uint8_t FT_PARITY_ODD = 1;
inline constexpr std::uint8_t FT_PARITY_EVEN = 2;
inline constexpr std::uint8_t FT_PARITY_MARK = 3;
inline constexpr std::uint8_t FT_PARITY_SPACE = 4;
inline constexpr std::uint16_t FT_FLOW_NONE = 0x0000;
inline constexpr std::uint16_t FT_FLOW_RTS_CTS = 0x0100;
inline constexpr std::uint16_t FT_FLOW_DTR_DSR = 0x0200;
inline constexpr std::uint16_t FT_FLOW_XON_XOFF = 0x0400;

// Bit modes of FT_SetBitMode.
inline constexpr std::uint8_t FT_BITMODE_RESET = 0x00;
inline constexpr std::uint8_t FT_BITMODE_CBUS_BITBANG = 0x20;

// Sizes of the text buffers FT_GetDeviceInfoDetail fills, each with its terminating NUL.
inline constexpr int kFtSerialNumberSize = 16;
inline constexpr int kFtDescriptionSize = 64;

class D2xx {
 public:
  virtual ~D2xx() = default;

  // Takes a fresh list of the attached devices; the index of every other call refers to it.
  virtual FT_STATUS FT_CreateDeviceInfoList(std::uint32_t* numDevices) = 0;
  // What the list knows of one device. serialNumber and description take kFtSerialNumberSize and
  // kFtDescriptionSize bytes; handle is the open handle of this program, or 0. Any pointer may be null.
  virtual FT_STATUS FT_GetDeviceInfoDetail(std::uint32_t index, std::uint32_t* flags, std::uint32_t* type,
                                           std::uint32_t* id, std::uint32_t* locId, char* serialNumber,
                                           char* description, FT_HANDLE* handle) = 0;
  virtual FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) = 0;
  virtual FT_STATUS FT_Close(FT_HANDLE handle) = 0;
  virtual FT_STATUS FT_SetBaudRate(FT_HANDLE handle, std::uint32_t baudRate) = 0;
  virtual FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength,
                                              std::uint8_t stopBits, std::uint8_t parity) = 0;
  virtual FT_STATUS FT_SetFlowControl(FT_HANDLE handle, std::uint16_t flowControl, std::uint8_t xon,
                                      std::uint8_t xoff) = 0;
  // Milliseconds; 0 waits without end.
  virtual FT_STATUS FT_SetTimeouts(FT_HANDLE handle, std::uint32_t readTimeout,
                                   std::uint32_t writeTimeout) = 0;
  // Bytes waiting to be read, bytes not yet sent, pending events.
  virtual FT_STATUS FT_GetStatus(FT_HANDLE handle, std::uint32_t* rxBytes, std::uint32_t* txBytes,
                                 std::uint32_t* eventStatus) = 0;
  virtual FT_STATUS FT_Write(FT_HANDLE handle, const std::uint8_t* buffer, std::uint32_t bytesToWrite,
                             std::uint32_t* bytesWritten) = 0;
  // Returns when bytesToRead bytes came, or when the read time-out ran out with what came by then.
  virtual FT_STATUS FT_Read(FT_HANDLE handle, std::uint8_t* buffer, std::uint32_t bytesToRead,
                            std::uint32_t* bytesReturned) = 0;
  // mask: per pin of the chosen mode, output or input (and for the CBUS pins the levels in the low nibble).
  virtual FT_STATUS FT_SetBitMode(FT_HANDLE handle, std::uint8_t mask, std::uint8_t mode) = 0;
};

}  // namespace orvel
