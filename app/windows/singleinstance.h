// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>

// The windows and the menu bar exist at most once: made on the first request and kept
// until the application releases them at exit. T says whether it shows itself when made.
template <typename T> class SingleInstance
{
public:
    static T &instance()
    {
        if (!s_instance) {
            s_instance = new T;
            if constexpr (T::VisibleWhenMade)
                s_instance->show();
        }
        return *s_instance;
    }

    // The instance if it has been made, without making it.
    static T *existing() { return s_instance.data(); }

    static void release() { delete s_instance.data(); }

private:
    static inline QPointer<T> s_instance;
};
