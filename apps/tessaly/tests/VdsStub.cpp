// A stand-in for the printer maker's colour-matching library, for the probe's
// tests: it accepts every picture offered with the value 4242. Built once with
// every entry and once without VD_SetCurrentQTFMode.
#include <cstdint>

#define VDS_ENTRY extern "C" __attribute__((visibility("default")))

VDS_ENTRY long VD_CreateQtfHandle(void* picture, std::int32_t* value) {
  if (!picture || !value) return -1;
  *value = 4242;
  return 0;
}
VDS_ENTRY long VD_DeleteQtfHandle() { return 0; }
VDS_ENTRY long VD_SetInputDataType() { return 0; }
VDS_ENTRY long VD_StartKroSampling() { return 0; }
VDS_ENTRY long VD_DoLineKroSampling() { return 0; }
VDS_ENTRY long VD_EndKroSampling() { return 0; }
VDS_ENTRY long VD_StartEnhance() { return 0; }
VDS_ENTRY long VD_SetLineEnhance() { return 0; }
VDS_ENTRY long VD_GetLineEnhance() { return 0; }
VDS_ENTRY long VD_EndEnhance() { return 0; }
VDS_ENTRY long VD_ConvertYCCtoRGB() { return 0; }
VDS_ENTRY long VD_ConvertRGBtoYCC() { return 0; }
VDS_ENTRY long VD_NotifyQTFMode() { return 0; }
#ifndef VDS_STUB_MISSING_ENTRY
VDS_ENTRY long VD_SetCurrentQTFMode() { return 0; }
#endif
