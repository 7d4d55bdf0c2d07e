#pragma once
#include <type_traits>

// The number of a typed result, for tables of the codes a reader defines.
template <class E> constexpr std::underlying_type_t<E> Code(E e) { return static_cast<std::underlying_type_t<E>>(e); }
