#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace testsupport {

// Thrown after the failure is recorded, so that the test stops where the widget was asked for
// instead of crashing later on a null pointer. GoogleTest catches it and ends the test.
struct MissingWidget : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The descendant of parent with this objectName and type. A missing one fails the running test at
// once: GoogleTest records the failure with the name and type asked for, and the test stops.
template <class T> T* widget(const QObject* parent, const QString& name) {
    T* found = parent ? parent->findChild<T*>(name) : nullptr;
    if (!found) {
        const std::string what =
            std::string("no ") + T::staticMetaObject.className() + " named \"" + name.toStdString() +
            "\" under " + (parent ? parent->metaObject()->className() : "a null parent") +
            (parent && !parent->objectName().isEmpty() ? " \"" + parent->objectName().toStdString() + "\""
                                                       : std::string());
        ADD_FAILURE() << what;
        throw MissingWidget(what);
    }
    return found;
}

} // namespace testsupport
