// Usage: BouncyCastleAgreement FOLDER [-keyid] NAME...
// Encrypts FOLDER/content to each NAME.crt with an ephemeral key of its curve, for key agreement
// and GOST 28147-89 key wrapping, into FOLDER/NAME.whole (DER) and FOLDER/NAME.streamed (BER).
// The recipient is named by issuer and serial number, or with -keyid by subject key identifier.

import java.io.ByteArrayOutputStream;
import java.io.OutputStream;
import java.nio.file.*;
import java.security.*;
import java.security.cert.*;
import java.util.Map;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.ASN1OctetString;
import org.bouncycastle.cms.*;
import org.bouncycastle.cms.jcajce.*;
import org.bouncycastle.jce.interfaces.ECKey;
import org.bouncycastle.jce.provider.BouncyCastleProvider;

public class BouncyCastleAgreement {
  // The key's OID: the agreement algorithm, and the name of its key pair generator.
  static final Map<String, Object[]> AGREEMENT = Map.of(
      "1.2.643.2.2.19", new Object[] {CMSAlgorithm.ECDHGOST3410_2001, "ECGOST3410"},
      "1.2.643.7.1.1.1.1", new Object[] {CMSAlgorithm.ECDHGOST3410_2012_256, "ECGOST3410-2012"},
      "1.2.643.7.1.1.1.2", new Object[] {CMSAlgorithm.ECDHGOST3410_2012_512, "ECGOST3410-2012"});

  public static void main(String[] arguments) throws Exception {
    Security.insertProviderAt(new BouncyCastleProvider(), 1);
    Path folder = Path.of(arguments[0]);
    byte[] content = Files.readAllBytes(folder.resolve("content"));
    boolean byKeyId = arguments.length > 1 && arguments[1].equals("-keyid");
    for (String name : java.util.List.of(arguments).subList(byKeyId ? 2 : 1, arguments.length)) {
      X509Certificate certificate = (X509Certificate) CertificateFactory.getInstance("X.509", "BC")
          .generateCertificate(Files.newInputStream(folder.resolve(name + ".crt")));
      Files.write(folder.resolve(name + ".whole"), whole(recipient(certificate, byKeyId), content));
      Files.write(folder.resolve(name + ".streamed"), streamed(recipient(certificate, byKeyId), content));
    }
  }

  static RecipientInfoGenerator recipient(X509Certificate certificate, boolean byKeyId) throws Exception {
    PublicKey key = certificate.getPublicKey();
    Object[] agreement = AGREEMENT.get(keyOid(certificate));
    KeyPairGenerator generator = KeyPairGenerator.getInstance((String) agreement[1], "BC");
    generator.initialize(((ECKey) key).getParameters());
    KeyPair ephemeral = generator.generateKeyPair();
    byte[] ukm = new byte[8];
    new SecureRandom().nextBytes(ukm);
    JceKeyAgreeRecipientInfoGenerator recipient = new JceKeyAgreeRecipientInfoGenerator(
        (ASN1ObjectIdentifier) agreement[0], ephemeral.getPrivate(), ephemeral.getPublic(),
        CMSAlgorithm.GOST28147_CRYPTOPRO_WRAP);
    recipient.setUserKeyingMaterial(ukm).setProvider("BC");
    return byKeyId ? recipient.addRecipient(subjectKeyId(certificate), key) : recipient.addRecipient(certificate);
  }

  // The extension's value is an OCTET STRING that holds the identifier's OCTET STRING.
  static byte[] subjectKeyId(X509Certificate certificate) {
    byte[] extension = certificate.getExtensionValue("2.5.29.14");
    return ASN1OctetString.getInstance(ASN1OctetString.getInstance(extension).getOctets()).getOctets();
  }

  static String keyOid(X509Certificate certificate) {
    return org.bouncycastle.asn1.x509.SubjectPublicKeyInfo.getInstance(certificate.getPublicKey().getEncoded())
        .getAlgorithm().getAlgorithm().getId();
  }

  static org.bouncycastle.operator.OutputEncryptor encryptor() throws Exception {
    return new JceCMSContentEncryptorBuilder(CMSAlgorithm.GOST28147_GCFB).setProvider("BC").build();
  }

  static byte[] whole(RecipientInfoGenerator recipient, byte[] content) throws Exception {
    CMSEnvelopedDataGenerator generator = new CMSEnvelopedDataGenerator();
    generator.addRecipientInfoGenerator(recipient);
    return generator.generate(new CMSProcessableByteArray(content), encryptor()).getEncoded();
  }

  static byte[] streamed(RecipientInfoGenerator recipient, byte[] content) throws Exception {
    CMSEnvelopedDataStreamGenerator generator = new CMSEnvelopedDataStreamGenerator();
    generator.addRecipientInfoGenerator(recipient);
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    try (OutputStream in = generator.open(out, encryptor())) {
      in.write(content);
    }
    return out.toByteArray();
  }
}
