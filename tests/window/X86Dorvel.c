/* A companion library built for 32-bit x86, with the six entry points' names: a 64-bit
   Tavrin.exe cannot load it, so none of them is ever called. */
#define ENTRY_POINT(name)                                                                          \
    __declspec(dllexport) int name(void) {                                                         \
        return 0;                                                                                  \
    }

ENTRY_POINT(OpenFirstHIDDevice)
ENTRY_POINT(OpenNextHIDDevice)
ENTRY_POINT(CloseHIDDevice)
ENTRY_POINT(SetFeature)
ENTRY_POINT(GetFeature)
ENTRY_POINT(HIDDeviceExist)
