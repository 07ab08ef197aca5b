#include "libs/glyphon/Kernel/KernelServices.h"

// A service's subsystem may not be linked into this program: the references
// are weak, so an absent implementation is a null entry instead of a link
// error. They are hidden, so an absent service is never bound to a
// same-named symbol of another library at load time.
#define OCR_KERNEL_SERVICE_WEAK(type, name, args) \
    extern "C" __attribute__((weak, visibility("hidden"))) type name args;
OCR_KERNEL_SERVICE_LIST(OCR_KERNEL_SERVICE_WEAK)
#undef OCR_KERNEL_SERVICE_WEAK

namespace {

OCR_KERNEL_SERVICES linkedServices()
{
    OCR_KERNEL_SERVICES services{};
#define OCR_KERNEL_SERVICE_TAKE(type, name, args) services.name = &::name;
    OCR_KERNEL_SERVICE_LIST(OCR_KERNEL_SERVICE_TAKE)
#undef OCR_KERNEL_SERVICE_TAKE
    return services;
}

OCR_KERNEL_SERVICES& servicesInForce()
{
    static OCR_KERNEL_SERVICES services = linkedServices();
    return services;
}

}  // namespace

extern "C" {

const OCR_KERNEL_SERVICES* OCR_KernelServices(void) { return &servicesInForce(); }

OCR_KERNEL_SERVICES OCR_LinkedKernelServices(void) { return linkedServices(); }

void OCR_SetKernelServices(const OCR_KERNEL_SERVICES* services)
{
    servicesInForce() = services ? *services : linkedServices();
}

}  // extern "C"
