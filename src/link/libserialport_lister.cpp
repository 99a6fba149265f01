/*
 * Asks libserialport for the system's serial ports and returns their names, or an empty list when
 * the listing call fails.
 */
#include "link/libserialport_lister.h"

#include <libserialport.h>

namespace orvel {

std::vector<std::string> LibSerialPortLister::ListDevices() {
  std::vector<std::string> devices;
  sp_port** ports = nullptr;
  if (sp_list_ports(&ports) != SP_OK) return devices;
  for (sp_port** p = ports; *p != nullptr; ++p)
    if (const char* name = sp_get_port_name(*p)) devices.emplace_back(name);
  sp_free_port_list(ports);
  return devices;
}

}  // namespace orvel
