// The USB probe link: the control device through which the probe is found, opened, configured and
// sent vendor requests; the pipe reader that receives echo vectors; bulk uploads under a second
// configuration. All functions run on the user-interface thread unless they say otherwise, and
// return 1 for success and 0 for failure.
#pragma once

#include <cstdint>

#include "engine/link/pipe_reader.h"
#include "platform/usbkit/usbio.h"

// Static state, one instance.
extern CUsbIo* ControlDevice;         // open while it holds a device handle
extern CPipeReader* PipeReader;       // holds its own device handle while bound
extern HDEVINFO ProbeDeviceLists[2];  // one per entry of ProbeInterfaceIds, rebuilt at every search
extern int32_t ProbeInterfaceIndex;   // identifier under which the probe was configured; -1 none
extern int32_t ReaderRunning;         // result of the last SetReaderRunning

// The interface identifiers the probe is searched under, in this order.
extern const GUID ProbeInterfaceIds[2];
// Vendor or product identifier that marks the probe.
constexpr uint16_t ProbeIdentifier = 0xF0FF;

// Bulk IN for echo vectors, bulk OUT for uploads.
extern const UsbConfiguration NormalConfiguration;
extern const UsbConfiguration UploadConfiguration;

constexpr DWORD VectorPacketSize = 576;   // reader buffer; samples from offset 64
constexpr DWORD ShortPacketSize = 520;    // exactly this length: samples from offset 8
constexpr DWORD ReaderBufferCount = 128;  // kept in flight so the probe's stream is never throttled
constexpr DWORD ReaderErrorLimit = 3;     // the reader thread ends at the fourth consecutive error

// Directions of SendVendorRequest.
constexpr int HostToProbe = 1;
constexpr int ProbeToHost = 0;

// Creates ControlDevice and PipeReader when they do not exist yet.
void CreateUsbObjects();
// Shuts both down and deletes them; does nothing when either is missing. Blocks about 150 ms.
void DestroyUsbObjects();

// Creates missing objects; 1 when ControlDevice is already open, else FindAndOpenProbe.
int FindProbe();
// Rebuilds the device lists and opens the first device whose descriptor can be read; configures
// it when it is the probe. 1 when a device was opened.
int FindAndOpenProbe();

// A vendor request to the device with value 0 and index 0; `data` may be null (zero length).
// Waits for completion. A failure closes ControlDevice.
int SendVendorRequest(int direction, uint8_t request, void* data, int length);

// Writes one block to bulk OUT endpoint 0x02 under UploadConfiguration, with the reader stopped
// and restarted around it when it runs. 1 when the whole block was written and the normal
// configuration restored. Blocks until the write completes or times out.
int UploadBulk(const void* data, uint32_t length, uint32_t timeout_ms);

// Starts or stops the pipe reader; stores the result in ReaderRunning. Stopping blocks until the
// reader thread has ended.
void SetReaderRunning(int on);
int StartReader();
int StopReader();

// Reader thread: decodes one VectorPacket and returns the result of ReceiveVector. Bytes beyond
// the transferred length read as zero; 0 for null data.
int OnPipeData(const uint8_t* data, DWORD bytes_transferred);
