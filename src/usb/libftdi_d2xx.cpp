#include "usb/libftdi_d2xx.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "usb/kernel_tty.h"

namespace orvel {

namespace {

using std::chrono::steady_clock;

// The chip's line status, second byte of the modem status: the transmitter is empty.
constexpr unsigned short kTransmitterEmpty = 0x4000;
// How much longer than the line rate needs we believe a chip that never reports an empty transmitter.
constexpr auto kDrainGrace = std::chrono::milliseconds(100);

// The chip generation by its USB device release number.
std::uint32_t DeviceType(std::uint16_t bcdDevice) {
  switch (bcdDevice) {
    case 0x0200:
      return FT_DEVICE_AM;
    case 0x0400:
      return FT_DEVICE_BM;
    case 0x0500:
      return FT_DEVICE_2232C;
    case 0x0600:
      return FT_DEVICE_232R;
    case 0x0700:
      return FT_DEVICE_2232H;
    case 0x0800:
      return FT_DEVICE_4232H;
    case 0x0900:
      return FT_DEVICE_232H;
    case 0x1000:
      return FT_DEVICE_X_SERIES;
    default:
      return FT_DEVICE_UNKNOWN;
  }
}

void CopyText(const std::string& text, char* out, int size) {
  if (out == nullptr) return;
  const auto n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Serial number and description from the device's string descriptors; empty where it does not answer.
void ReadStrings(ftdi_context* context, libusb_device* device, std::string* serialNumber,
                 std::string* description) {
  std::array<char, kFtSerialNumberSize> serial{};
  std::array<char, kFtDescriptionSize> text{};
  if (ftdi_usb_get_strings2(context, device, nullptr, 0, text.data(), static_cast<int>(text.size()),
                            serial.data(), static_cast<int>(serial.size())) != 0)
    return;
  serial.back() = '\0';
  text.back() = '\0';
  *serialNumber = serial.data();
  *description = text.data();
}

// "bus-port.port...", as sysfs names a device.
std::string SysfsName(libusb_device* device) {
  std::array<std::uint8_t, 8> ports{};
  const int depth = libusb_get_port_numbers(device, ports.data(), static_cast<int>(ports.size()));
  std::string name = std::to_string(libusb_get_bus_number(device));
  for (int i = 0; i < depth; ++i)
    name += (i == 0 ? "-" : ".") + std::to_string(ports[static_cast<std::size_t>(i)]);
  return name;
}

}  // namespace

LibFtdiD2xx::~LibFtdiD2xx() {
  for (auto& [handle, open] : opened_) {
    ftdi_usb_close(open.context);
    ftdi_free(open.context);
  }
  if (lister_ != nullptr) ftdi_free(lister_);
}

LibFtdiD2xx::Opened* LibFtdiD2xx::Find(FT_HANDLE handle) {
  const auto it = opened_.find(handle);
  return it == opened_.end() ? nullptr : &it->second;
}

std::map<FT_HANDLE, LibFtdiD2xx::Opened>::iterator LibFtdiD2xx::HandleOf(const Listed& device) {
  return std::find_if(opened_.begin(), opened_.end(), [&device](const auto& h) {
    return h.second.bus == device.bus && h.second.address == device.address;
  });
}

FT_STATUS LibFtdiD2xx::FT_CreateDeviceInfoList(std::uint32_t* numDevices) {
  if (lister_ == nullptr) lister_ = ftdi_new();
  if (lister_ == nullptr) return FT_INSUFFICIENT_RESOURCES;
  ftdi_device_list* list = nullptr;
  // Vendor and product 0: every device with one of FTDI's own identifiers.
  if (ftdi_usb_find_all(lister_, &list, 0, 0) < 0) return FT_IO_ERROR;
  listed_.clear();
  for (auto* entry = list; entry != nullptr; entry = entry->next) {
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(entry->dev, &descriptor) != 0) continue;
    Listed device;
    device.bus = libusb_get_bus_number(entry->dev);
    device.address = libusb_get_device_address(entry->dev);
    device.sysfsName = SysfsName(entry->dev);
    device.type = DeviceType(descriptor.bcdDevice);
    device.usbId = (static_cast<std::uint32_t>(descriptor.idVendor) << 16) | descriptor.idProduct;
    ReadStrings(lister_, entry->dev, &device.serialNumber, &device.description);
    listed_.push_back(std::move(device));
  }
  ftdi_list_free(&list);
  *numDevices = static_cast<std::uint32_t>(listed_.size());
  return FT_OK;
}

FT_STATUS LibFtdiD2xx::FT_GetDeviceInfoDetail(std::uint32_t index, std::uint32_t* flags, std::uint32_t* type,
                                              std::uint32_t* id, std::uint32_t* locId, char* serialNumber,
                                              char* description, FT_HANDLE* handle) {
  if (index >= listed_.size()) return FT_DEVICE_NOT_FOUND;
  Listed& device = listed_[index];
  const auto mine = HandleOf(device);
  // A device we hold answers through our own connection; the list may have missed its strings.
  if (mine != opened_.end() && mine->second.context->usb_dev != nullptr)
    ReadStrings(mine->second.context, libusb_get_device(mine->second.context->usb_dev), &device.serialNumber,
                &device.description);
  if (flags) *flags = mine != opened_.end() ? FT_FLAGS_OPENED : 0;
  if (type) *type = device.type;
  if (id) *id = device.usbId;
  if (locId) *locId = (static_cast<std::uint32_t>(device.bus) << 16) | device.address;
  CopyText(device.serialNumber, serialNumber, kFtSerialNumberSize);
  CopyText(device.description, description, kFtDescriptionSize);
  if (handle) *handle = mine != opened_.end() ? mine->first : 0;
  return FT_OK;
}

FT_STATUS LibFtdiD2xx::FT_Open(int deviceNumber, FT_HANDLE* handle) {
  if (deviceNumber < 0 || static_cast<std::size_t>(deviceNumber) >= listed_.size())
    return FT_DEVICE_NOT_FOUND;
  const Listed& device = listed_[static_cast<std::size_t>(deviceNumber)];
  if (HandleOf(device) != opened_.end()) return FT_DEVICE_NOT_OPENED;
  // Opening would take the adapter from the kernel's driver, and so from the program using its
  // ttyUSBn. FT232R and FT-X have one interface.
  if (KernelTtyHeld(usbDevices_ / (device.sysfsName + ":1.0"), devFolder_)) return FT_DEVICE_NOT_OPENED;
  ftdi_context* context = ftdi_new();
  if (context == nullptr) return FT_INSUFFICIENT_RESOURCES;
  // Not libftdi's default, which unbinds the kernel's driver for good: bind it again when we close.
  // libftdi 1.5 has no setter for the mode; the field is public.
  context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
  if (ftdi_usb_open_bus_addr(context, device.bus, device.address) < 0) {
    ftdi_free(context);
    return FT_DEVICE_NOT_OPENED;
  }
  // Until told otherwise, neither reads nor writes give up.
  context->usb_read_timeout = 0;
  context->usb_write_timeout = 0;
  *handle = nextHandle_++;
  opened_[*handle] = Opened{context, device.bus, device.address};
  return FT_OK;
}

FT_STATUS LibFtdiD2xx::FT_Close(FT_HANDLE handle) {
  Opened* open = Find(handle);
  if (open == nullptr) return FT_INVALID_HANDLE;
  const int result = ftdi_usb_close(open->context);
  ftdi_free(open->context);
  opened_.erase(handle);
  return result < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS LibFtdiD2xx::FT_SetBaudRate(FT_HANDLE handle, std::uint32_t baudRate) {
  Opened* open = Find(handle);
  if (open == nullptr) return FT_INVALID_HANDLE;
  if (baudRate == 0 || baudRate > INT_MAX || ftdi_set_baudrate(open->context, static_cast<int>(baudRate)) < 0)
    return FT_INVALID_BAUD_RATE;
  open->baudRate = baudRate;
  return FT_OK;
}

FT_STATUS LibFtdiD2xx::FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength,
                                                 std::uint8_t stopBits, std::uint8_t parity) {
  Opened* open = Find(handle);
  if (open == nullptr) return FT_INVALID_HANDLE;
  if ((wordLength != FT_BITS_7 && wordLength != FT_BITS_8) ||
      (stopBits != FT_STOP_BITS_1 && stopBits != FT_STOP_BITS_2) || parity > FT_PARITY_SPACE)
    return FT_INVALID_PARAMETER;
  // libftdi numbers these exactly as the driver does.
  if (ftdi_set_line_property(open->context, static_cast<ftdi_bits_type>(wordLength),
                             static_cast<ftdi_stopbits_type>(stopBits),
                             static_cast<ftdi_parity_type>(parity)) < 0)
    return FT_IO_ERROR;
  return FT_OK;
}

FT_STATUS LibFtdiD2xx::FT_SetFlowControl(FT_HANDLE handle, std::uint16_t flowControl, std::uint8_t xon,
                                         std::uint8_t xoff) {
  Opened* open = Find(handle);
  if (open == nullptr) return FT_INVALID_HANDLE;
  int result = 0;
  switch (flowControl) {
    case FT_FLOW_NONE:
      result = ftdi_setflowctrl(open->context, SIO_DISABLE_FLOW_CTRL);
      break;
    case FT_FLOW_RTS_CTS:
      result = ftdi_setflowctrl(open->context, SIO_RTS_CTS_HS);
      break;
    case FT_FLOW_DTR_DSR:
      result = ftdi_setflowctrl(open->context, SIO_DTR_DSR_HS);
      break;
    case FT_FLOW_XON_XOFF:
      result = ftdi_setflowctrl_xonxoff(open->context, xon, xoff);
      break;
    default:
      return FT_INVALID_PARAMETER;
  }
  return result < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS LibFtdiD2xx::FT_SetTimeouts(FT_HANDLE handle, std::uint32_t readTimeout,
                                      std::uint32_t writeTimeout) {
  Opened* open = Find(handle);
  if (open == nullptr) return FT_INVALID_HANDLE;
  open->readTimeout = readTimeout;
  // libusb, too, takes 0 as "no time-out".
  open->context->usb_read_timeout = static_cast<int>(std::min<std::uint32_t>(readTimeout, INT_MAX));
  open->context->usb_write_timeout = static_cast<int>(std::min<std::uint32_t>(writeTimeout, INT_MAX));
  return FT_OK;
}

FT_STATUS LibFtdiD2xx::FT_GetStatus(FT_HANDLE handle, std::uint32_t* rxBytes, std::uint32_t* txBytes,
                                    std::uint32_t* eventStatus) {
  Opened* open = Find(handle);
  if (open == nullptr) return FT_INVALID_HANDLE;
  unsigned short modemStatus = 0;
  if (ftdi_poll_modem_status(open->context, &modemStatus) < 0) return FT_IO_ERROR;
  // libftdi hands written bytes to the chip at once, so what is still to send sits in the chip's own
  // buffer. The chip tells whether its transmitter is empty but not how much is left: estimate that
  // from the line rate, which also ends the wait should a chip never report empty.
  const auto now = steady_clock::now();
  std::uint32_t left = 0;
  if ((modemStatus & kTransmitterEmpty) == 0 && now < open->drainedAt + kDrainGrace) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(open->drainedAt - now).count();
    left = std::max<std::uint32_t>(
        1, static_cast<std::uint32_t>(std::max<long long>(us, 0) * open->baudRate / 10 / 1000000));
  }
  if (rxBytes) *rxBytes = open->context->readbuffer_remaining;
  if (txBytes) *txBytes = left;
  if (eventStatus) *eventStatus = 0;
  return FT_OK;
}

FT_STATUS LibFtdiD2xx::FT_Write(FT_HANDLE handle, const std::uint8_t* buffer, std::uint32_t bytesToWrite,
                                std::uint32_t* bytesWritten) {
  *bytesWritten = 0;
  Opened* open = Find(handle);
  if (open == nullptr) return FT_INVALID_HANDLE;
  if (bytesToWrite > INT_MAX) return FT_INVALID_PARAMETER;
  const int written = ftdi_write_data(open->context, buffer, static_cast<int>(bytesToWrite));
  if (written < 0) return FT_IO_ERROR;
  *bytesWritten = static_cast<std::uint32_t>(written);
  // Ten bits a byte on an 8N1 line.
  const auto lineTime =
      std::chrono::microseconds(static_cast<long long>(written) * 10 * 1000000 / open->baudRate);
  open->drainedAt = std::max(open->drainedAt, steady_clock::now()) + lineTime;
  return FT_OK;
}

FT_STATUS LibFtdiD2xx::FT_Read(FT_HANDLE handle, std::uint8_t* buffer, std::uint32_t bytesToRead,
                               std::uint32_t* bytesReturned) {
  *bytesReturned = 0;
  Opened* open = Find(handle);
  if (open == nullptr) return FT_INVALID_HANDLE;
  if (bytesToRead > INT_MAX) return FT_INVALID_PARAMETER;
  const auto deadline = steady_clock::now() + std::chrono::milliseconds(open->readTimeout);
  std::uint32_t got = 0;
  // ftdi_read_data returns what the chip has sent by its latency time; keep asking until all came or
  // the time-out ran out.
  while (got < bytesToRead) {
    const int r = ftdi_read_data(open->context, buffer + got, static_cast<int>(bytesToRead - got));
    if (r < 0) {
      *bytesReturned = got;
      return FT_IO_ERROR;
    }
    got += static_cast<std::uint32_t>(r);
    if (open->readTimeout != 0 && steady_clock::now() >= deadline) break;
  }
  *bytesReturned = got;
  return FT_OK;
}

FT_STATUS LibFtdiD2xx::FT_SetBitMode(FT_HANDLE handle, std::uint8_t mask, std::uint8_t mode) {
  Opened* open = Find(handle);
  if (open == nullptr) return FT_INVALID_HANDLE;
  return ftdi_set_bitmode(open->context, mask, mode) < 0 ? FT_IO_ERROR : FT_OK;
}

}  // namespace orvel
