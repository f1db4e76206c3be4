#pragma once

class ScreenRegistry;

// Registers the accounts screens that other areas open: the parties and GST returns tabs, the party
// picker (a PartyPickRequest), the payment screen (a PaymentRequest), note detail (a
// NoteDetailRequest), the purchases list, one purchase (its id) and a return (a Bill, or a
// ReturnRequest). Each works through the client its request names, else the app's own AccountingApi.
void registerAccountScreens(ScreenRegistry& screens);
