#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "view/view_drawing.h"

namespace talvoro::fuzzing {
namespace {

int inputDescriptor() {
  static const int fd = [] {
    const int made = ::memfd_create("talvoro-fuzz-input", MFD_CLOEXEC);
    if (made < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    return made;
  }();
  return fd;
}

// The surfaces a project owns, as a list of its members.
std::array<Surface*, 7> surfacesOf(VoiceProject& p) {
  return {&p.waveSurface,   &p.rulerSurface,  &p.syllableSurface, &p.f0Surface,
          &p.f0AxisSurface, &p.volumeSurface, &p.highlightSurface};
}

void swapSurfaces(VoiceProject& a, VoiceProject& b) {
  const auto mine = surfacesOf(a);
  const auto theirs = surfacesOf(b);
  for (std::size_t i = 0; i < mine.size(); ++i) std::swap(*mine[i], *theirs[i]);
}

// What attach does besides making the surfaces: collaborators, model.
void prepareLikeAttach(VoiceProject& p, Host& host, TextRenderer& text) {
  p.host = &host;
  p.textRenderer = &text;
  p.syllables = SyllableTable{};
  p.invLn2 = 1.0f / static_cast<float>(std::log(2.0));
}

bool sameModel(const VoiceProject& a, const VoiceProject& b) {
  for (std::size_t i = 0; i < syllableSlotCount; ++i) {
    if (a.syllables[i].start != b.syllables[i].start || a.syllables[i].end != b.syllables[i].end ||
        a.syllables[i].lyric != b.syllables[i].lyric ||
        a.syllables[i].note != b.syllables[i].note) {
      return false;
    }
  }
  return a.syllables.selected() == b.syllables.selected() && a.invLn2 == b.invLn2 &&
         a.host == b.host && a.textRenderer == b.textRenderer;
}

// The lent surfaces live in a project attached the ordinary way, once, with
// its surfaces made as a front end makes them.
struct SurfaceOwner {
  SurfaceOwner() {
    reference.attach(host, text);
    view::createSurfaces(reference);
    VoiceProject prepared;
    prepareLikeAttach(prepared, host, text);
    if (!sameModel(reference, prepared)) {
      std::fprintf(stderr, "fuzz harness: attach prepares more than the harness knows of\n");
      std::abort();
    }
  }
  testing::ScriptedHost host;
  NullTextRenderer text;
  VoiceProject reference;
};

SurfaceOwner& surfaceOwner() {
  static SurfaceOwner owner;
  return owner;
}

}  // namespace

std::string writeInput(const std::uint8_t* data, std::size_t size) {
  const int fd = inputDescriptor();
  if (::ftruncate(fd, 0) != 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (written <= 0) std::abort();
    done += static_cast<std::size_t>(written);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

AttachedProject::AttachedProject() {
  host.answers.assign(64, Answer::cancel);
  prepareLikeAttach(project, host, text);
  swapSurfaces(project, surfaceOwner().reference);
  surfacesLent_ = true;
}

void AttachedProject::destroyProject() {
  // The surfaces go back before the destruction releases them.
  if (surfacesLent_) swapSurfaces(project, surfaceOwner().reference);
  surfacesLent_ = false;
  project.destroy();
}

AttachedProject::~AttachedProject() { destroyProject(); }

}  // namespace talvoro::fuzzing
