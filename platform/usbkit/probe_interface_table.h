// Which attached devices expose which device interface identifier: one table, used by the libusb
// backend to match the devices it finds and as the emulated probe's default.
#pragma once

#include <cstdint>

#include "platform/os/platform_api.h"
#include "platform/usbkit/usbio_types.h"

struct ProbeInterfaceEntry {
  GUID InterfaceId;
  uint16_t MatchId;  // a device matches when its vendor or its product identifier equals this
};

constexpr int ProbeInterfaceCount = 2;
BELMARIN_API extern const ProbeInterfaceEntry ProbeInterfaceTable[ProbeInterfaceCount];

// True when a device with these identifiers exposes `interface_id`. Any thread.
BELMARIN_API bool DeviceExposesInterface(const GUID& interface_id, uint16_t vendor_id, uint16_t product_id);
