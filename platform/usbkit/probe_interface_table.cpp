// The interface table: both identifiers the probe is searched under map to devices whose vendor or
// product identifier is 0xF0FF.
#include "platform/usbkit/probe_interface_table.h"

const ProbeInterfaceEntry ProbeInterfaceTable[ProbeInterfaceCount] = {
    {{0x7EBB3EA6, 0x70CE, 0x497E, {0x9D, 0x90, 0x05, 0xCF, 0xCC, 0xD3, 0xB4, 0xD7}}, 0xF0FF},
    {{0x325DDF96, 0x938C, 0x11D3, {0x9E, 0x34, 0x00, 0x80, 0xC8, 0x27, 0x27, 0xF4}}, 0xF0FF},
};

bool DeviceExposesInterface(const GUID& interface_id, uint16_t vendor_id, uint16_t product_id) {
  for (const ProbeInterfaceEntry& entry : ProbeInterfaceTable) {
    if (entry.InterfaceId == interface_id && (vendor_id == entry.MatchId || product_id == entry.MatchId)) return true;
  }
  return false;
}
