// A meter panel alone on a bare stage, stepped by a frame hook as the lab steps it.
#pragma once
#include <memory>

#include "app/Window.h"
#include "ui/MeterBox.h"
#include "ui/UiFixture.h"

namespace mixora::uitest {

struct MeterOnStage : StageFixture {
  std::shared_ptr<MeterBox> box;
  int hook = 0;
  void SetUp() override {
    StageFixture::SetUp();
    box = engine::make<MeterBox>();
    box->setDiv(Window::getHeight(), Window::getWidth(20));
    box->draw();
    box->init(SlideInContainer::RIGHT);
    stage->addChild(box);
    hook = stage->addFrameHook([this] { box->update(); });
  }
  void TearDown() override {
    stage->removeFrameHook(hook);
    box->detach();
    box.reset();
    StageFixture::TearDown();
  }
};

}  // namespace mixora::uitest
