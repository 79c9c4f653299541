// The running lab for tests that need the whole app: the headless app on a virtual
// clock, without drawing, with a storage file of its own, so tests running side by
// side never share the saved flag.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "headless/HeadlessApp.h"

namespace mixora::fresh {

inline std::string uniqueStorage(const std::string& stem) {
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "mixora-";
  name.append(stem);
  if (info) name.append("-").append(info->test_suite_name()).append("-").append(info->name());
  name.append("-").append(std::to_string(::getpid())).append(".txt");
  for (char& c : name)
    if (c == '/') c = '_';
  return (std::filesystem::temp_directory_path() / name).string();
}

inline std::unique_ptr<headless::HeadlessApp> startLab(const std::string& storage) {
  headless::Options o;
  o.storage = storage;
  o.render = false;
  return std::make_unique<headless::HeadlessApp>(o);
}

}  // namespace mixora::fresh
