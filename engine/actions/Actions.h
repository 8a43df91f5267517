#pragma once

// Every action the game uses. Each factory returns a ready action; run it with Node::runAction.
//
//   MoveTo::create(d, pos)            MoveBy::create(d, delta)
//   ScaleTo::create(d, s) / (d, sx, sy)   ScaleBy::create(d, s)
//   RotateTo::create(d, deg)          RotateBy::create(d, deg)
//   FadeIn::create(d)  FadeOut::create(d)  FadeTo::create(d, opacity)   TintTo::create(d, r, g, b)
//   BezierTo::create(d, BezierConfig{c1, c2, end})   BezierBy::create(d, config)   (cubic, two controls)
//   DelayTime::create(d)  CallFunc::create(fn)  Show::create()  Hide::create()  RemoveSelf::create()
//   Sequence::create({a, b, c})  Spawn::create({a, b})  Repeat::create(a, times)  RepeatForever::create(a)
//   EaseSineIn/EaseSineOut/EaseSineInOut::create(a)  EaseIn/EaseOut/EaseInOut::create(a, rate)
//   EaseBackOut::create(a)  EaseElasticOut::create(a, period)  EaseBounceOut::create(a)
//   Blink::create(d, times)  JumpBy::create(d, delta, height, jumps)

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
