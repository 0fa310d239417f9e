#pragma once

#include <functional>

// A two-way binding: reads a value that someone else owns and writes changes back to it.
template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;
};
