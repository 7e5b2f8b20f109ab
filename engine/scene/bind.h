#pragma once
// nf::bind(handle, &T::Method): a listener (for a UI button, a tween's completion, a
// timed call) that calls the method on the handle's object while it lives and does
// nothing once it is gone, so a listener can never reach a destroyed component.
//
//     button->add_listener(nf::bind(nf::Handle<Dice>(dice), &Dice::ChooseLeft));

#include <functional>

#include "engine/scene/game_object.h"

namespace nf {

template <class T, class... Args>
std::function<void(Args...)> bind(Handle<T> handle, void (T::*method)(Args...)) {
    return [handle, method](Args... args) {
        if (T* target = handle.get()) (target->*method)(args...);
    };
}

}  // namespace nf
