#pragma once

// Decoding on a short-lived worker thread. A failure comes back as text: an exception crossing
// the thread would arrive with its message lost.

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>
#include <string>

namespace quorvel {

template <class T>
struct Decoded {
    T value{};
    std::string error;
};

template <class T, class Input, class F>
QFuture<Decoded<T>> decodeOnWorker(Input input, F decode)
{
    return QtConcurrent::run([input = std::move(input), decode]() -> Decoded<T> {
        try {
            return {decode(input), {}};
        } catch (const std::exception& e) {
            return {T{}, e.what()};
        }
    });
}

template <class T>
T valueOrThrow(Decoded<T> decoded)
{
    if (!decoded.error.empty())
        throw std::runtime_error(decoded.error);
    return std::move(decoded.value);
}

}  // namespace quorvel
