// aesend: sends one event to a program of the suite.
//
//   aesend [--reply] [--timeout TICKS] TARGET EVENT [ITEM...]
//
// TARGET is the receiver's four-character signature, EVENT four characters
// (class and ID alike) or CLASS/ID. The items form the direct object, a list:
//   42, -1          32-bit integer
//   true, false     Boolean
//   anything else   text
//   int:N bool:B text:S path:P raw:TYPE:HEX   an item of that type
//   [ and ]         open and close a nested list; they may be joined to an
//                   item ("[/a.tif", "/b.tif]") and "[]" is an empty list.
// With --reply it waits for the reply and prints its parameters.
// Exit status 0 when sent; 1 with the error number on standard error when the
// send failed; 2 for a usage error.
#include "platform/events/Events.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace suite::events;

namespace {

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr, "aesend: %s\nusage: aesend [--reply] [--timeout TICKS] TARGET EVENT [ITEM...]\n", why);
  std::exit(2);
}

bool parseInt(std::string_view s, std::int32_t& v) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

bool parseHex(std::string_view s, std::vector<std::uint8_t>& out) {
  if (s.size() % 2) return false;
  for (std::size_t i = 0; i < s.size(); i += 2) {
    unsigned v;
    auto [p, ec] = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
    if (ec != std::errc() || p != s.data() + i + 2) return false;
    out.push_back(std::uint8_t(v));
  }
  return true;
}

Descriptor parseItem(std::string_view s) {
  std::int32_t v;
  if (s.starts_with("int:")) {
    if (!parseInt(s.substr(4), v)) usage("not a 32-bit integer");
    return Descriptor::int32(v);
  }
  if (s.starts_with("bool:")) {
    auto b = s.substr(5);
    if (b == "true" || b == "1") return Descriptor::boolean(true);
    if (b == "false" || b == "0") return Descriptor::boolean(false);
    usage("not a Boolean");
  }
  if (s.starts_with("text:")) return Descriptor::text(s.substr(5));
  if (s.starts_with("path:")) return Descriptor::path(s.substr(5));
  if (s.starts_with("raw:")) {
    auto rest = s.substr(4);
    auto type = parseFourCC(rest.substr(0, 4));
    std::vector<std::uint8_t> bytes;
    if (!type || rest.size() < 5 || rest[4] != ':' || !parseHex(rest.substr(5), bytes)) usage("bad raw item");
    Descriptor d = Descriptor::raw(*type, bytes);
    if (d.isNull() && *type != typeNull) usage("bad raw item");
    return d;
  }
  if (s == "true") return Descriptor::boolean(true);
  if (s == "false") return Descriptor::boolean(false);
  if (parseInt(s, v)) return Descriptor::int32(v);
  return Descriptor::text(s);
}

OSType parseCode(std::string_view s, const char* what) {
  auto c = parseFourCC(s);
  if (!c) usage(what);
  return *c;
}

}  // namespace

int main(int argc, char** argv) {
  bool wantReply = false;
  std::int32_t timeout = kAEDefaultTimeout;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    std::string_view a = argv[i];
    if (a == "--reply") {
      wantReply = true;
    } else if (a == "--timeout" && i + 1 < argc) {
      if (!parseInt(argv[++i], timeout)) usage("bad time-out");
    } else if (a == "--") {
      ++i;
      break;
    } else {
      usage("unknown option");
    }
  }
  if (argc - i < 2) usage("missing target or event");
  OSType target = parseCode(argv[i++], "the target is not four characters");
  std::string_view ev = argv[i++];
  OSType cls, id;
  if (ev.size() == 9 && ev[4] == '/') {
    cls = parseCode(ev.substr(0, 4), "bad event class");
    id = parseCode(ev.substr(5), "bad event ID");
  } else {
    cls = id = parseCode(ev, "the event is not four characters (or CLASS/ID)");
  }

  // Lists being built, innermost last; the outermost is the direct object.
  std::vector<Descriptor> stack{Descriptor::list()};
  for (; i < argc; ++i) {
    std::string_view tok = argv[i];
    while (!tok.empty() && tok.front() == '[') {
      stack.push_back(Descriptor::list());
      tok.remove_prefix(1);
    }
    int closes = 0;
    while (!tok.empty() && tok.back() == ']') {
      ++closes;
      tok.remove_suffix(1);
    }
    if (!tok.empty()) stack.back().append(parseItem(tok));
    for (; closes > 0; --closes) {
      if (stack.size() < 2) usage("unbalanced ]");
      Descriptor done = std::move(stack.back());
      stack.pop_back();
      stack.back().append(std::move(done));
    }
  }
  if (stack.size() != 1) usage("unbalanced [");

  AppleEvent event = AppleEvent::make(cls, id, target, std::move(stack.front()));
  AppleEvent reply;
  OSErr err = sendEvent(event, wantReply ? kAEWaitReply : kAENoReply, timeout, &reply);
  if (wantReply && (err == noErr || reply.params.count() > 0)) std::printf("%s\n", reply.params.describe().c_str());
  if (err != noErr) {
    std::fprintf(stderr, "aesend: error %d\n", int(err));
    return 1;
  }
  return 0;
}
