// soundcheck [--wav DIR] [--calibrate]: prints each sound's peak and loudness as heard in the lab
// and through a phone's speaker, then the busy scenes; with --wav writes them all;
// --calibrate prints the level table src/sound/SoundLevels.cpp.
#include <cstdio>
#include <cstring>
#include <string>

#include "sound/SoundBank.h"
#include "soundcheck/SoundCheck.h"

using namespace mixora;

int main(int argc, char** argv) {
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--wav") && i + 1 < argc) {
      dir = argv[++i];
    } else if (!std::strcmp(argv[i], "--calibrate")) {
      // The level table, as the source file the bank reads it from.
      std::printf("// Written by `soundcheck --calibrate`; run it again after changing a recipe, a kind,\n"
                  "// a play volume or a target (a test fails while this table is out of date).\n"
                  "#include <map>\n#include <string>\n\n#include \"sound/SoundBank.h\"\n\n"
                  "namespace mixora {\n\n"
                  "const SoundBank::Level* SoundBank::storedLevel(const std::string& name) {\n"
                  "  static const std::map<std::string, Level> levels = {\n");
      for (const std::string& n : SoundBank::names()) {
        SoundBank::Level l = SoundBank::calibrate(n);
        std::printf("      {\"%s\", {%.6g, %.6g}},\n", n.c_str(), l.gain, l.drive);
      }
      std::printf("  };\n  auto it = levels.find(name);\n  return it == levels.end() ? nullptr : &it->second;\n"
                  "}\n\n}  // namespace mixora\n");
      return 0;
    } else {
      std::fprintf(stderr, "usage: soundcheck [--wav DIR] [--calibrate]\n");
      return 2;
    }
  }
  std::printf("%-24s %-6s %5s %8s %8s %8s %8s %7s %6s\n", "sound", "kind", "vol", "peak", "heard", "LUFS",
              "phone", "target", "diff");
  int off = 0;
  for (const auto& r : soundcheck::measureBank()) {
    double diff = r.phone.lufs - r.target;
    bool ok = std::abs(diff) <= 3 || r.atCeiling;
    off += !ok;
    std::printf("%-24s %-6s %5.2f %8.1f %8.1f %8.1f %8.1f %7.1f %+6.1f%s\n", r.name.c_str(),
                soundcheck::kindName(r.kind), r.playVolume, r.asset.peakDb, r.heard.peakDb, r.heard.lufs,
                r.phone.lufs, r.target, diff, r.atCeiling ? "  ceiling" : ok ? "" : "  OFF");
    if (!dir.empty()) {
      platform::Pcm p = SoundBank::make(r.name);
      std::vector<float> x(p.samples.size());
      for (size_t i = 0; i < x.size(); ++i) x[i] = p.samples[i] / 32768.0f;
      soundcheck::writeWav(dir + "/" + r.name + ".wav", x, 1, p.rate);
    }
  }
  std::printf("\n%-24s %10s %10s %8s %8s\n", "scene", "sum peak", "out peak", "LUFS", "phone");
  for (const auto& s : soundcheck::renderScenes()) {
    std::printf("%-24s %10.1f %10.1f %8.1f %8.1f\n", s.name.c_str(), s.rawPeakDb, s.out.peakDb, s.out.lufs,
                s.phone.lufs);
    if (!dir.empty()) {
      std::string f = s.name;
      for (char& c : f) c = c == ' ' ? '_' : c;
      soundcheck::writeWav(dir + "/scene_" + f + ".wav", s.stereo, 2, SoundBank::kRate);
    }
  }
  std::printf("\n%d sounds off their target\n", off);
  return 0;
}
