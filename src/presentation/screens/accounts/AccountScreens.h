#pragma once

class ScreenRegistry;

// Registers the accounts screens that other areas open: the parties and GST returns tabs, the party
// picker (a PartyPickRequest), the payment screen (a PaymentRequest) and note detail (a
// NoteDetailRequest). Each works through the client its request names, else the app's own AccountingApi.
void registerAccountScreens(ScreenRegistry& screens);
