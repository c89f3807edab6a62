#pragma once

#include <gtest/gtest.h>

// A bridge fixture (CBridgeFixture, CBridgeTest) with a loopback bridge named "a" and one
// handle open on it before each case.
template <class Fixture> class TOneHandleFixture : public Fixture {
protected:
    void SetUp() override {
        this->Attach("a");
        m_hHandle = this->OpenAt(0);
        ASSERT_NE(m_hHandle, nullptr);
    }

    void* m_hHandle = nullptr;
};

// A bridge fixture with a loopback bridge named "a" and two handles open on it before each
// case, numbered 1 and 2 in its log as they were opened.
template <class Fixture> class TTwoHandleFixture : public Fixture {
protected:
    void SetUp() override {
        this->Attach("a");
        m_hFirst = this->OpenAt(0);
        m_hSecond = this->OpenAt(0);
        ASSERT_NE(m_hFirst, nullptr);
        ASSERT_NE(m_hSecond, nullptr);
    }

    void* m_hFirst = nullptr;
    void* m_hSecond = nullptr;
};
