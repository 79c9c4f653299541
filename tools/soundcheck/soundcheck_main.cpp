// soundcheck [--wav DIR] [--calibrate] [--spectrum NAME]: prints each sound's peak and loudness as heard in the lab
// and through a phone's speaker, then the busy scenes; with --wav writes them all;
// --calibrate prints the level table src/sound/SoundLevels.cpp.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "sound/SoundBank.h"
#include "soundcheck/SoundCheck.h"
#include "soundcheck/Spectrum.h"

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
    } else if (!std::strcmp(argv[i], "--spectrum") && i + 1 < argc) {
      // One sound's energy by sixth of an octave, to see where a tone or a boom lies.
      platform::Pcm p = SoundBank::make(argv[++i]);
      std::vector<float> x(p.samples.size());
      for (size_t k = 0; k < x.size(); ++k) x[k] = p.samples[k] / 32768.0f;
      soundcheck::Spectrum sp(x, SoundBank::kRate);
      std::printf("%s: tone %.2f at %.0f Hz\n", argv[i], sp.toneShare(), sp.toneHz());
      for (double lo = 31.25; lo < 20000; lo *= std::pow(2.0, 1.0 / 6)) {
        double share = sp.bandShare(lo, lo * std::pow(2.0, 1.0 / 6));
        std::printf("%7.0f Hz %5.1f%% %s\n", lo, 100 * share, std::string(static_cast<size_t>(share * 200), '#').c_str());
      }
      return 0;
    } else {
      std::fprintf(stderr, "usage: soundcheck [--wav DIR] [--calibrate] [--spectrum NAME]\n");
      return 2;
    }
  }
  // vol: the usual volume; loud: the loudest; gain: the heard gain at the usual
  // volume (above the volume where part of the level is applied at play time);
  // top: the peak heard at the loudest volume.
  std::printf("%-24s %-6s %5s %5s %6s %7s %7s %7s %7s %7s %6s %5s %6s %5s %5s\n", "sound", "kind", "vol", "loud",
              "gain", "peak", "top", "LUFS", "phone", "target", "diff", "tone", "at", "<500", "body");
  int off = 0;
  for (const auto& r : soundcheck::measureBank()) {
    double diff = r.phone.lufs - r.target;
    bool ok = std::abs(diff) <= 3 && r.loudestPeakDb <= loudness::toDb(SoundBank::kCeiling) + 0.05;
    off += !ok;
    std::printf("%-24s %-6s %5.2f %5.2f %6.3f %7.1f %7.1f %7.1f %7.1f %7.1f %+6.1f %5.2f %6.0f %5.2f %5.2f%s\n",
                r.name.c_str(), soundcheck::kindName(r.kind), r.playVolume, r.loudest, r.playGain, r.asset.peakDb,
                r.loudestPeakDb, r.heard.lufs, r.phone.lufs, r.target, diff, r.tone, r.toneHz, r.below500, r.body,
                ok ? "" : "  OFF");
    if (!dir.empty()) {
      platform::Pcm p = SoundBank::make(r.name);
      std::vector<float> x(p.samples.size());
      // Written as heard at the usual volume.
      for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(p.samples[i] / 32768.0 * r.playGain);
      soundcheck::writeWav(dir + "/" + r.name + ".wav", x, 1, p.rate);
    }
  }
  std::printf("\n%-24s %-20s %6s %8s\n", "stream", "by", "vol", "phone");
  for (const auto& r : soundcheck::measureBurnVolumes())
    std::printf("%-24s %-20s %6.2f %8.1f\n", r.name.c_str(), r.why.c_str(), r.volume, r.phone.lufs);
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
  // Knocks share one budget however many lumps knock: the loudest 400 ms (the first
  // knocks of the shake) and the rattle once it has settled.
  std::printf("\n%-24s %10s %8s %8s\n", "shaken lumps", "knocks/s", "phone", "settled");
  for (int lumps : {1, 2, 4, 8, 16, 40}) {
    soundcheck::SceneRow s = soundcheck::shakenLumps(lumps);
    std::printf("%-24s %10.1f %8.1f %8.1f\n", (std::to_string(lumps) + " lumps").c_str(), lumps * 4.5, s.phone.lufs,
                s.settled.lufs);
  }
  // What the lab must keep to, as heard on a phone.
  std::printf("\n%-40s %8s %8s  %s\n", "check", "value", "needs", "");
  int failed = 0;
  auto check = [&](const std::string& what, double value, bool ok, const char* needs) {
    failed += !ok;
    std::printf("%-40s %8.2f %8s  %s\n", what.c_str(), value, needs, ok ? "ok" : "FAIL");
  };
  double gentle = -200;
  std::string loudest;
  for (const auto& s : soundcheck::renderScenes())
    for (const char* g : soundcheck::kGentleScenes)
      if (s.name == g && s.phone.lufs > gentle) gentle = s.phone.lufs, loudest = g;
  for (const char* e : {"Au_Explosion_small", "Au_Explosion_medium", "Au_Explosion_large", "Au_Explosion_gas"}) {
    double lu = soundcheck::explosionAlone(e).phone.lufs - gentle;
    check(std::string(e) + " over " + loudest, lu, lu >= 3, ">= 3 LU");
  }
  double tone = 0;
  std::string tonal;
  for (const auto& r : soundcheck::measureBank())
    if (r.tone > tone) tone = r.tone, tonal = r.name;
  check("most tonal sound (" + tonal + ")", tone, tone <= 0.4, "<= 0.40");
  double slide = soundcheck::burnerSlide().phone.lufs - SoundBank::target(SoundBank::Kind::Event);
  check("burner slide against an event", slide, std::abs(slide) <= 3, "+-3 dB");
  double fizz = soundcheck::fizzAt(soundcheck::kFastFizz).phone.lufs - soundcheck::fizzAt(soundcheck::kSlowFizz).phone.lufs;
  check("fast fizz over slow fizz", fizz, fizz >= 6, ">= 6 dB");
  std::printf("\n%d sounds off their target, %d checks failed\n", off, failed);
  return 0;
}
