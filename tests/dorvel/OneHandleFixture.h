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
