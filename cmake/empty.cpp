// SPDX-License-Identifier: MIT
// Keeps the test support library non-empty before any support module exists.
