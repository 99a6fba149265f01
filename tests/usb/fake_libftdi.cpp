/*
 * Implements, with C linkage, the libftdi1 and libusb calls the libftdi layer makes, answering
 * every one from the process-wide FakeUsb that Usb() returns. Listing walks Usb().attached,
 * opening looks a device up by bus and address and records the attempt in Usb().calls, and closing
 * records the close and frees the handle. ftdi_new and ftdi_free keep Usb().contexts counting live
 * contexts. Line settings and bit modes return 0, writes report every byte as sent and reads
 * return no bytes, so a test sees only which devices were opened and closed and in what order.
 */
#include "usb/fake_libftdi.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace orvel::testing {

FakeUsb& Usb() {
  // A function-local static gives one instance for the whole process; tests empty it by assigning
  // {} to it.
  static FakeUsb usb;
  return usb;
}

}  // namespace orvel::testing

namespace {

using orvel::testing::Usb;

std::string Location(const libusb_device* device) {
  return std::to_string(device->bus) + "/" + std::to_string(device->address);
}

void CopyOut(const std::string& text, char* out, int size) {
  if (out == nullptr || size <= 0) return;
  // Leaves room for the terminator: with size 4, "FTDI" is written as "FTD" followed by '\0'.
  const auto n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

extern "C" {

ftdi_context* ftdi_new(void) {
  // calloc zeroes every field, so usb_dev starts null, which ftdi_free and ftdi_usb_close rely on.
  auto* context = static_cast<ftdi_context*>(std::calloc(1, sizeof(ftdi_context)));
  // What ftdi_init leaves there.
  context->module_detach_mode = AUTO_DETACH_SIO_MODULE;
  ++Usb().contexts;
  return context;
}

void ftdi_free(ftdi_context* ftdi) {
  if (ftdi == nullptr) return;
  // Frees a handle that was never closed; it is null after a close, and deleting null does
  // nothing.
  delete ftdi->usb_dev;
  std::free(ftdi);
  --Usb().contexts;
}

int ftdi_usb_find_all(ftdi_context* /*ftdi*/, ftdi_device_list** devlist, int vendor, int product) {
  // Vendor and product 0 stand for every device libftdi knows as FTDI's.
  if (vendor != 0 || product != 0) return -1;
  // tail always points at the link to fill next, so entries keep the order of attached; with no
  // matching device the list is null and the count 0.
  ftdi_device_list** tail = devlist;
  *tail = nullptr;
  int count = 0;
  for (libusb_device* device : Usb().attached) {
    if (device->vendor != 0x0403) continue;
    *tail = new ftdi_device_list{nullptr, device};
    tail = &(*tail)->next;
    ++count;
  }
  return count;
}

void ftdi_list_free(ftdi_device_list** devlist) {
  // Only the list nodes are freed; the devices they point to belong to the test.
  for (ftdi_device_list* entry = *devlist; entry != nullptr;) {
    ftdi_device_list* next = entry->next;
    delete entry;
    entry = next;
  }
  *devlist = nullptr;
}

int ftdi_usb_get_strings2(ftdi_context* /*ftdi*/, libusb_device* dev, char* manufacturer, int mnf_len,
                          char* description, int desc_len, char* serial, int serial_len) {
  CopyOut("FTDI", manufacturer, mnf_len);
  CopyOut(dev->description, description, desc_len);
  CopyOut(dev->serialNumber, serial, serial_len);
  return 0;
}

int ftdi_usb_open_bus_addr(ftdi_context* ftdi, uint8_t bus, uint8_t addr) {
  const auto& attached = Usb().attached;
  const auto it = std::find_if(attached.begin(), attached.end(),
                               [&](const libusb_device* d) { return d->bus == bus && d->address == addr; });
  if (it == attached.end()) return -3;
  // Recorded before the claimed check, so a refused open still shows up, for example as "open 1/4
  // detach 2".
  Usb().calls.push_back("open " + Location(*it) + " detach " + std::to_string(ftdi->module_detach_mode));
  // A claimed device returns -5 and leaves usb_dev unset; a missing one returns -3 without any
  // record.
  if ((*it)->claimed) return -5;
  ftdi->usb_dev = new libusb_device_handle{*it};
  return 0;
}

int ftdi_usb_close(ftdi_context* ftdi) {
  // A context with nothing open returns -3 and records nothing.
  if (ftdi->usb_dev == nullptr) return -3;
  Usb().calls.push_back("close " + Location(ftdi->usb_dev->device));
  delete ftdi->usb_dev;
  ftdi->usb_dev = nullptr;
  return 0;
}

int ftdi_set_baudrate(ftdi_context* /*ftdi*/, int /*baudrate*/) {
  return 0;
}

int ftdi_set_line_property(ftdi_context* /*ftdi*/, ftdi_bits_type /*bits*/, ftdi_stopbits_type /*sbit*/,
                           ftdi_parity_type /*parity*/) {
  return 0;
}

int ftdi_setflowctrl(ftdi_context* /*ftdi*/, int /*flowctrl*/) {
  return 0;
}

int ftdi_setflowctrl_xonxoff(ftdi_context* /*ftdi*/, unsigned char /*xon*/, unsigned char /*xoff*/) {
  return 0;
}

int ftdi_poll_modem_status(ftdi_context* /*ftdi*/, unsigned short* status) {
  *status = 0x6000;  // transmitter empty
  return 0;
}

int ftdi_write_data(ftdi_context* /*ftdi*/, const unsigned char* /*buf*/, int size) {
  return size;
}

int ftdi_read_data(ftdi_context* /*ftdi*/, unsigned char* /*buf*/, int /*size*/) {
  return 0;
}

int ftdi_set_bitmode(ftdi_context* /*ftdi*/, unsigned char /*bitmask*/, unsigned char /*mode*/) {
  return 0;
}

int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* dev, struct libusb_device_descriptor* desc) {
  *desc = libusb_device_descriptor{};
  desc->idVendor = dev->vendor;
  desc->idProduct = dev->product;
  desc->bcdDevice = dev->bcdDevice;
  return 0;
}

uint8_t LIBUSB_CALL libusb_get_bus_number(libusb_device* dev) {
  return dev->bus;
}

uint8_t LIBUSB_CALL libusb_get_device_address(libusb_device* dev) {
  return dev->address;
}

int LIBUSB_CALL libusb_get_port_numbers(libusb_device* dev, uint8_t* port_numbers, int port_numbers_len) {
  // A port path longer than the buffer copies nothing; otherwise the result is the path's length.
  if (static_cast<int>(dev->ports.size()) > port_numbers_len) return LIBUSB_ERROR_OVERFLOW;
  std::copy(dev->ports.begin(), dev->ports.end(), port_numbers);
  return static_cast<int>(dev->ports.size());
}

libusb_device* LIBUSB_CALL libusb_get_device(libusb_device_handle* dev_handle) {
  return dev_handle->device;
}

}  // extern "C"
