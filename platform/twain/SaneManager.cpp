// The manager over the SANE devices: the device list becomes the source list,
// a source opens as a SANE handle, and its physical size comes from the
// largest scan area the device's geometry options allow.
#include "platform/twain/Manager.h"
#include "platform/twain/SaneOptions.h"
#include "platform/twain/SaneTransfer.h"

#include "platform/files/Files.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace suite::twain {
namespace {

// SANE back-ends keep what they allocate for their devices in their own
// statics past sane_exit; sane_exit unmaps them and that memory is lost, and
// the next sane_init maps them again anyway. Every back-end loaded so far
// stays mapped.
void keepBackendsMapped() {
  std::vector<std::string> backends;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const char* name = info->dlpi_name;
        if (name && std::strstr(name, "/sane/libsane-"))
          static_cast<std::vector<std::string>*>(out)->emplace_back(name);
        return 0;
      },
      &backends);
  for (const std::string& path : backends)
    if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) ::dlclose(handle);
}

// The C library loads its unwinder, holding the loader's lock, the first time
// a thread of the process ends. SANE back-ends end their reader thread with
// an asynchronous cancel in sane_cancel; landing on a reader that was just
// ending by itself, the first in the process and so loading the unwinder, it
// killed the reader with the lock held, and the next dlopen or dlclose
// (sane_exit's) waited for ever. A thread ended here, before any back-end
// runs, leaves the unwinder loaded for the rest of the process.
void loadThreadUnwinder() {
  static const bool loaded = [] {
    pthread_t thread;
    if (::pthread_create(&thread, nullptr, [](void*) -> void* { ::pthread_exit(nullptr); }, nullptr) != 0)
      return false;
    return ::pthread_join(thread, nullptr) == 0;
  }();
  static_cast<void>(loaded);
}

struct Device {
  std::string saneName;
  TW_IDENTITY identity{};
};

class SaneManager final : public Manager {
 public:
  ~SaneManager() override { close(); }

  TW_UINT16 entry(pTW_IDENTITY, pTW_IDENTITY dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                  TW_MEMREF data) override {
    if (dg == DG_CONTROL && dat == DAT_PARENT && msg == MSG_OPENDSM) return open();
    if (!open_) return TWRC_FAILURE;
    if (dg == DG_CONTROL && dat == DAT_PARENT && msg == MSG_CLOSEDSM) {
      close();
      return TWRC_SUCCESS;
    }
    // Pages are announced through polled events; a callback is accepted and
    // never needed.
    if (dg == DG_CONTROL && dat == DAT_CALLBACK && msg == MSG_REGISTER_CALLBACK) return TWRC_SUCCESS;
    if (dg == DG_CONTROL && dat == DAT_IDENTITY) return identity(msg, static_cast<pTW_IDENTITY>(data));
    if (dg == DG_CONTROL && dat == DAT_CAPABILITY && (msg == MSG_GET || msg == MSG_GETCURRENT || msg == MSG_SET) &&
        dest && data) {
      auto it = handles_.find(dest->Id);
      if (it == handles_.end()) return TWRC_FAILURE;
      auto& cap = *static_cast<TW_CAPABILITY*>(data);
      return msg == MSG_SET ? setCapability(it->second, cap) : capability(*dest, cap);
    }
    if (dest && data)
      if (TW_UINT16 rc = TWRC_FAILURE; transferMessage(*dest, dg, dat, msg, data, rc)) return rc;
    if (dg == DG_IMAGE && dat == DAT_IMAGELAYOUT && (msg == MSG_GET || msg == MSG_SET) && dest && data) {
      auto it = handles_.find(dest->Id);
      if (it == handles_.end()) return TWRC_FAILURE;
      return layout(it->second, msg, *static_cast<TW_IMAGELAYOUT*>(data));
    }
    return TWRC_FAILURE;
  }

 private:
  TW_UINT16 open() {
    if (open_) return TWRC_FAILURE;
    SANE_Int version = 0;
    loadThreadUnwinder();
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return TWRC_FAILURE;
    open_ = true;
    devices_.clear();
    const SANE_Device** list = nullptr;
    // Devices other machines share through the network backend count too.
    if (sane_get_devices(&list, SANE_FALSE) == SANE_STATUS_GOOD && list) {
      std::vector<DeviceModel> models;
      std::vector<const SANE_Device*> found;
      for (size_t i = 0; list[i]; ++i) {
        found.push_back(list[i]);
        models.push_back({list[i]->name ? list[i]->name : "", list[i]->model ? list[i]->model : ""});
      }
      const auto names = stableProductNames(models);
      for (size_t i = 0; i < found.size(); ++i) {
        Device d;
        d.saneName = found[i]->name ? found[i]->name : "";
        d.identity.Id = static_cast<TW_UINT32>(i + 1);
        d.identity.ProtocolMajor = 1;
        d.identity.ProtocolMinor = 9;
        d.identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
        setCounted(d.identity.Manufacturer, found[i]->vendor ? found[i]->vendor : "");
        setCounted(d.identity.ProductFamily, found[i]->type ? found[i]->type : "");
        setCounted(d.identity.ProductName, names[i]);
        devices_.push_back(d);
      }
    }
    return TWRC_SUCCESS;
  }

  void close() {
    transfers_.clear();
    for (auto& [id, h] : handles_) sane_close(h);
    handles_.clear();
    if (open_) {
      keepBackendsMapped();
      sane_exit();
    }
    open_ = false;
    devices_.clear();
  }

  const Device* byName(const std::string& name) const {
    for (auto& d : devices_)
      if (counted(d.identity.ProductName) == name) return &d;
    return nullptr;
  }

  const Device* defaultDevice() const {
    std::string stored;
    if (files::readFile(defaultSourceFile(), stored) == noErr)
      if (auto* d = byName(stored)) return d;
    return devices_.empty() ? nullptr : &devices_.front();
  }

  static void remember(const Device& d) {
    const std::string file = defaultSourceFile();
    files::makeFolders(files::parentPath(file));
    files::writeFileAtomically(file, counted(d.identity.ProductName));
  }

  TW_UINT16 identity(TW_UINT16 msg, pTW_IDENTITY id) {
    if (!id) return TWRC_FAILURE;
    switch (msg) {
      case MSG_GETFIRST:
        cursor_ = 0;
        [[fallthrough]];
      case MSG_GETNEXT:
        if (cursor_ >= devices_.size()) return TWRC_ENDOFLIST;
        *id = devices_[cursor_++].identity;
        return TWRC_SUCCESS;
      case MSG_GETDEFAULT:
        if (auto* d = defaultDevice()) {
          *id = d->identity;
          return TWRC_SUCCESS;
        }
        return TWRC_FAILURE;
      case MSG_SET:
        if (auto* d = byName(counted(id->ProductName))) {
          remember(*d);
          return TWRC_SUCCESS;
        }
        return TWRC_FAILURE;
      case MSG_USERSELECT: {
        std::vector<std::string> names;
        for (auto& d : devices_) names.push_back(counted(d.identity.ProductName));
        const int i = runChooser(names);
        if (i < 0) return TWRC_CANCEL;
        remember(devices_[i]);
        *id = devices_[i].identity;
        return TWRC_SUCCESS;
      }
      case MSG_OPENDS: {
        auto* d = byName(counted(id->ProductName));
        if (!d || handles_.count(d->identity.Id)) return TWRC_FAILURE;
        SANE_Handle h = nullptr;
        if (sane_open(d->saneName.c_str(), &h) != SANE_STATUS_GOOD) return TWRC_FAILURE;
        handles_[d->identity.Id] = h;
        *id = d->identity;
        return TWRC_SUCCESS;
      }
      case MSG_CLOSEDS: {
        auto it = handles_.find(id->Id);
        if (it == handles_.end()) return TWRC_FAILURE;
        transfers_.erase(id->Id);
        sane_close(it->second);
        handles_.erase(it);
        return TWRC_SUCCESS;
      }
      default:
        return TWRC_FAILURE;
    }
  }

  // The largest value of a geometry option, in thousandths of an inch.
  static bool optionMax(SANE_Handle h, const char* name, double& inches) {
    SANE_Int count = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return false;
    for (SANE_Int i = 1; i < count; ++i) {
      const SANE_Option_Descriptor* o = sane_get_option_descriptor(h, i);
      if (!o || !o->name || std::strcmp(o->name, name) != 0) continue;
      if (o->constraint_type != SANE_CONSTRAINT_RANGE || !o->constraint.range) return false;
      const double max = o->type == SANE_TYPE_FIXED ? SANE_UNFIX(o->constraint.range->max)
                                                     : static_cast<double>(o->constraint.range->max);
      if (o->unit != SANE_UNIT_MM) return false;
      inches = max / 25.4;
      return true;
    }
    return false;
  }

  TW_UINT16 capability(const TW_IDENTITY& dest, TW_CAPABILITY& cap) {
    auto it = handles_.find(dest.Id);
    if (it == handles_.end()) return TWRC_FAILURE;
    if (cap.Cap != ICAP_PHYSICALWIDTH && cap.Cap != ICAP_PHYSICALHEIGHT) return sane::answer(it->second, cap);
    const char* option = cap.Cap == ICAP_PHYSICALWIDTH    ? SANE_NAME_SCAN_BR_X
                         : cap.Cap == ICAP_PHYSICALHEIGHT ? SANE_NAME_SCAN_BR_Y
                                                          : nullptr;
    double inches = 0;
    if (!option || !optionMax(it->second, option, inches)) return TWRC_FAILURE;
    // The caller frees the container with free().
    auto* one = static_cast<TW_ONEVALUE*>(std::calloc(1, sizeof(TW_ONEVALUE)));
    if (!one) return TWRC_FAILURE;
    TW_FIX32 fix;
    const long scaled = static_cast<long>(inches * 65536.0 + 0.5);
    fix.Whole = static_cast<TW_INT16>(scaled >> 16);
    fix.Frac = static_cast<TW_UINT16>(scaled & 0xFFFF);
    one->ItemType = TWTY_FIX32;
    std::memcpy(&one->Item, &fix, sizeof fix);
    cap.ConType = TWON_ONEVALUE;
    cap.hContainer = one;
    return TWRC_SUCCESS;
  }

  // The page messages of an open source; false for any other message.
  bool transferMessage(const TW_IDENTITY& dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data,
                       TW_UINT16& rc) {
    auto it = handles_.find(dest.Id);
    if (it == handles_.end()) return false;
    auto& t = transfers_[dest.Id];
    if (!t) {
      const auto* d = byName(counted(dest.ProductName));
      t = std::make_unique<sane::Transfer>(it->second, d ? d->saneName : counted(dest.ProductName));
    }
    if (dg == DG_CONTROL && dat == DAT_USERINTERFACE && msg == MSG_ENABLEDS) rc = t->enable();
    else if (dg == DG_CONTROL && dat == DAT_USERINTERFACE && msg == MSG_DISABLEDS) rc = t->disable();
    else if (dg == DG_CONTROL && dat == DAT_EVENT && msg == MSG_PROCESSEVENT) rc = t->processEvent(*static_cast<TW_EVENT*>(data));
    else if (dg == DG_CONTROL && dat == DAT_SETUPMEMXFER && msg == MSG_GET) rc = t->setup(*static_cast<TW_SETUPMEMXFER*>(data));
    else if (dg == DG_IMAGE && dat == DAT_IMAGEINFO && msg == MSG_GET) rc = t->info(*static_cast<TW_IMAGEINFO*>(data));
    else if (dg == DG_IMAGE && dat == DAT_IMAGEMEMXFER && msg == MSG_GET) rc = t->strip(*static_cast<TW_IMAGEMEMXFER*>(data));
    else if (dg == DG_CONTROL && dat == DAT_PENDINGXFERS && msg == MSG_ENDXFER) rc = t->endXfer(*static_cast<TW_PENDINGXFERS*>(data));
    else if (dg == DG_CONTROL && dat == DAT_PENDINGXFERS && msg == MSG_RESET) rc = t->reset(*static_cast<TW_PENDINGXFERS*>(data));
    else if (dg == DG_CONTROL && dat == DAT_STATUS && msg == MSG_GET) rc = t->status(*static_cast<TW_STATUS*>(data));
    else return false;
    return true;
  }

  static TW_UINT16 setCapability(SANE_Handle h, TW_CAPABILITY& cap) { return sane::set(h, cap); }
  static TW_UINT16 layout(SANE_Handle h, TW_UINT16 msg, TW_IMAGELAYOUT& l) { return sane::layout(h, msg, l); }

  bool open_ = false;
  std::vector<Device> devices_;
  size_t cursor_ = 0;
  std::map<TW_UINT32, SANE_Handle> handles_;
  std::map<TW_UINT32, std::unique_ptr<sane::Transfer>> transfers_;
};

}  // namespace

std::unique_ptr<Manager> makeSaneManager() { return std::make_unique<SaneManager>(); }

}  // namespace suite::twain
