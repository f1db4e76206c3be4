#pragma once

#include <QBuffer>
#include <QByteArray>

#include <stop_token>

// A device over bytes that asks for a stop once its reader has read `stopAfter` bytes of them, and
// tells how many it read in all (how far past the request the reader went before it stopped), in how
// many reads, and how often it moved.
class StoppingDevice : public QBuffer {
public:
    StoppingDevice(const QByteArray& bytes, qint64 stopAfter, std::stop_source stop)
        : m_bytes(bytes)
        , m_stopAfter(stopAfter)
        , m_stop(std::move(stop)) {
        setBuffer(&m_bytes);
        open(QIODevice::ReadOnly);
    }

    [[nodiscard]] qint64 bytesRead() const { return m_read; }
    [[nodiscard]] qint64 reads() const { return m_reads; }
    [[nodiscard]] qint64 seeks() const { return m_seeks; }

    bool seek(qint64 position) override {
        ++m_seeks;
        return QBuffer::seek(position);
    }

protected:
    qint64 readData(char* data, qint64 length) override {
        ++m_reads;
        const qint64 got = QBuffer::readData(data, length);
        if ((m_read += got) >= m_stopAfter)
            m_stop.request_stop();
        return got;
    }

private:
    QByteArray m_bytes;
    qint64 m_stopAfter;
    std::stop_source m_stop;
    qint64 m_read = 0;
    qint64 m_reads = 0;
    qint64 m_seeks = 0;
};
