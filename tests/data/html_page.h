/* A small chip for the HTML page's tests and screenshot: serial ports   */
/* of bytes, a timer of 16-bit registers, an interrupt controller of     */
/* 32-bit registers with two views of the same bits, and a port whose    */
/* bit fields stand in the block itself.                                 */
struct st_sci {
    union {
        unsigned char BYTE;
        struct {
            unsigned char CA   :1;
            unsigned char CHR  :1;
            unsigned char PE   :1;
            unsigned char OE   :1;
            unsigned char STOP :1;
            unsigned char MP   :1;
            unsigned char CKS  :2;
        } BIT;
    } SMR;
    unsigned char BRR;
    union {
        unsigned char BYTE;
        struct {
            unsigned char TDRE :1;
            unsigned char RDRF :1;
            unsigned char ORER :1;
            unsigned char      :3;
            unsigned char MPB  :1;
            unsigned char MPBT :1;
        } BIT;
    } SSR;
    unsigned char RDR;
};
struct st_tmr {
    union {
        unsigned short WORD;
        struct {
            unsigned short CCLR :3;
            unsigned short      :5;
            unsigned short CKEG :2;
            unsigned short TPSC :3;
            unsigned short      :3;
        } BIT;
    } TCR;
    union {
        unsigned short WORD;
        struct {
            unsigned char H;
            unsigned char L;
        } BYTE;
    } TCNT;
    unsigned short TGR[2];
};
struct st_intc {
    union {
        unsigned long LONG;
        struct {
            unsigned short H;
            unsigned short L;
        } WORD;
        struct {
            unsigned long IRQ0 :4;
            unsigned long IRQ1 :4;
            unsigned long IRQ2 :4;
            unsigned long IRQ3 :4;
            unsigned long      :12;
            unsigned long NMIE :1;
            unsigned long      :3;
        } BIT;
        struct {
            unsigned long IRQL :8;
            unsigned long      :24;
        } SUM;
    } IPRA;
    unsigned long ICR;
};
struct st_port {
    unsigned char     :4;
    unsigned char MD  :2;
    unsigned char DIR :1;
    unsigned char DR  :1;
};
#define SCI0 (*(volatile struct st_sci  *)0xFFFF8000)
#define SCI1 (*(volatile struct st_sci  *)0xFFFF8008)
#define TMR0 (*(volatile struct st_tmr  *)0xFFFF8100)
#define INTC (*(volatile struct st_intc *)0xFFFF8200)
#define PA   (*(volatile struct st_port *)0xFFFF8300)
